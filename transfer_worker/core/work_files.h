#pragma once
// The work names of a command line and the files of a run's working folder.
//
// From the argument ARG (a path without extension) and its file-name part
// NAME: the text form "#NAME.DAT" and the register form "$#NAME.DAT" in the
// working folder, part k >= 2 of a multi-part file with ".NNN" in place of
// ".DAT", the descriptor "#NAME.FDS" and "$#NAME.FDS".
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace transfer_worker {

struct WorkNames {
    std::string argument;          // ARG as written in the command line
    std::string name;              // NAME: the text after the last separator
    std::filesystem::path folder;  // the working folder
    std::filesystem::path text;    // #NAME.DAT (or the extension asked for)
    std::filesystem::path registerForm; // $#NAME.DAT

    // "#NAME" + extension and "$#NAME" + extension in the working folder.
    std::filesystem::path textWith(std::string_view extension) const;
    std::filesystem::path registerWith(std::string_view extension) const;
    // ARG + extension, resolved against the working folder (an existing file
    // is found case-insensitively).
    std::filesystem::path argumentWith(std::string_view extension) const;
};

// ".DAT" for part 0 or 1, else "." and the part as three decimal digits.
std::string partExtension(int part);

WorkNames makeWorkNames(std::string_view argument, const std::filesystem::path& workingFolder,
                        std::string_view extension = ".DAT");

// A DOS path (absolute or relative to folder) as a path of this system, the
// existing file found case-insensitively where the exact name is missing.
std::filesystem::path resolveInFolder(std::string_view dosPath, const std::filesystem::path& folder);

// Copies source over target all at once (the target is the old file or the
// new one, whatever happens); skipped (true) when both are the same path.
// False when the copy failed, the target then unchanged.
bool copyWorkFile(const std::filesystem::path& source, const std::filesystem::path& target);

// Renames the work files of names ("#NAME" and "$#NAME", with any
// extension) to "kept-" and their name, or "kept2-" and so on where that is
// taken, so that the clean-up leaves them. Returns the new paths.
std::vector<std::filesystem::path> keepWorkFiles(const WorkNames& names);

// Copies a file to be sent into its work file (which belongs to the run: a
// link or a FIFO at its name is replaced, never written through). False
// when the copy failed.
bool copyIntoWorkFile(const std::filesystem::path& source, const std::filesystem::path& workFile);

// Whether a file name has the form of a run's work file: "#NAME" or
// "$#NAME" with the extension DAT, FDS, BMP, $$$ or a three-digit part
// number (any case).
bool isWorkFileName(std::string_view fileName);

// Deletes the regular files of folder that are work files of one of names
// (the NAMEs a run used), first those beginning with "$", then those
// beginning with "#". Only those: the working folder is often the user's
// own, and a file of theirs that merely has a work file's form ("#JOB.CMD"
// being run, a "#PRICES.DAT" of another job) is theirs to keep. Symbolic
// links and folders are left alone.
void cleanUpWorkFiles(const std::filesystem::path& folder, const std::set<std::string>& names);

} // namespace transfer_worker
