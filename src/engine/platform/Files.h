// Whole-file helpers for the packaged data and the files the game writes. Failures other than
// a missing file are reported on stderr in one line; the result says whether it worked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// True for an existing regular file (not a folder, not a URL).
bool FileExists(const std::string& path);
// The whole file, byte for byte; nullopt when it is missing or cannot be read.
std::optional<std::string> ReadAllText(const std::string& path);

// A whole regular file without a report. Never waits: a FIFO, a device or a folder is refused,
// and so is a file larger than `maxBytes`. `missing` when the file or a folder on the way is not there.
struct FileRead {
  bool ok = false;
  bool missing = false;
  std::string text;
  std::string error;
};
FileRead ReadRegularFile(const std::string& path, size_t maxBytes = SIZE_MAX);
// Replaces the file atomically: a temp file in the same folder, fsync, rename. The folder must
// exist. On failure the old file is left as it was.
bool WriteAllBytes(const std::string& path, const void* data, size_t size);

// WriteAllBytes without the stderr report; the reason of a failure goes to *error.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error);
// Removes the temp files WriteFileAtomically left beside `path` when its writer died before the
// rename (their process no longer runs); how many were removed.
int RemoveStaleTempFiles(const std::string& path);
// Creates the folder and its missing parents; the reason of a failure goes to *error.
bool MakeDirs(const std::string& dir, std::string* error);

// Copies the file into the folder (made when missing) under its own name, or, when that is
// taken, "name-2.ext", "name-3.ext"...; never replaces a file. The path of the copy, or nullopt
// with the reason in *error.
std::optional<std::string> CopyFileInto(const std::string& file, const std::string& dir, std::string* error);

}  // namespace fw
