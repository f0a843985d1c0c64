#pragma once
// The simulator's record of what happened on the line, one event a line:
// "<event> <detail>", written through at once so a test can read it while
// the simulator runs. Without a file nothing is written.
#include <cstdio>
#include <string>
#include <string_view>

namespace regsim {

class Transcript {
public:
    Transcript() = default;
    explicit Transcript(const std::string& path);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    bool open() const { return m_file != nullptr || m_path.empty(); }
    void write(std::string_view event, std::string_view detail = {});

private:
    std::string m_path;
    std::FILE* m_file = nullptr;
};

} // namespace regsim
