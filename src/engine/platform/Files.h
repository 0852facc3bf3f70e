// Whole-file helpers for the packaged data and the files the game writes. Failures other than
// a missing file are reported on stderr in one line; the result says whether it worked.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace fw {

// True for an existing regular file (not a folder, not a URL).
bool FileExists(const std::string& path);
// The whole file, byte for byte; nullopt when it is missing or cannot be read.
std::optional<std::string> ReadAllText(const std::string& path);
// Replaces the file atomically: a temp file in the same folder, fsync, rename. The folder must
// exist. On failure the old file is left as it was.
bool WriteAllBytes(const std::string& path, const void* data, size_t size);

// WriteAllBytes without the stderr report; the reason of a failure goes to *error.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error);
// Creates the folder and its missing parents; the reason of a failure goes to *error.
bool MakeDirs(const std::string& dir, std::string* error);

// Copies the file into the folder (made when missing) under its own name, or, when that is
// taken, "name-2.ext", "name-3.ext"...; never replaces a file. The path of the copy, or nullopt
// with the reason in *error.
std::optional<std::string> CopyFileInto(const std::string& file, const std::string& dir, std::string* error);

}  // namespace fw
