#pragma once
// What a result code qvctl prints means, in words for standard error: the
// run results of the transfer worker and the message numbers of the steps
// before a run.
#include <string>

namespace qvctl {

std::string resultInWords(int code);

} // namespace qvctl
