// Preloaded (LD_PRELOAD) into a program by bench/measure.sh. When the first
// paint of a visible window has been flushed, it appends one line to the file
// named by ECR_BENCH_REPORT:
//   <milliseconds since ECR_BENCH_T0> <peak resident kB so far>
// ECR_BENCH_T0 is the wall-clock time in microseconds taken just before the
// program was started. With ECR_BENCH_QUIT=1 the program then ends at once,
// so one start-up can follow another.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void report()
{
    const char* file = std::getenv("ECR_BENCH_REPORT");
    const char* start = std::getenv("ECR_BENCH_T0");
    if (file == nullptr || start == nullptr)
        return;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const double elapsedMs = static_cast<double>(now - std::atoll(start)) / 1000.0;
    std::ofstream(file, std::ios::app) << elapsedMs << ' ' << peakResidentKb() << '\n';
    const char* quit = std::getenv("ECR_BENCH_QUIT");
    if (quit != nullptr && std::string(quit) == "1")
        ::_exit(0);
}

class FirstPaint final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window()->isVisible()) {
                m_seen = true;
                // After the paint pass that this event belongs to has reached the screen.
                QTimer::singleShot(0, [] { report(); });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void install()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
