// Starting other programs (the desktop's openers, mailer and folder tools) without a shell:
// every argument is one argv entry, and no child is ever left for the game to wait on.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace fw::process {

// The full path of an executable program: a name with '/' is checked as it is, others are
// looked up on PATH (an empty entry means the current folder). "" when there is none.
std::string FindProgram(const std::string& name);

// Starts argv[0] with the arguments given and returns at once; the program lives on on its own.
// False, with the reason in *error, when it is not found or cannot be started.
bool Launch(const std::vector<std::string>& argv, std::string* error);

// Runs argv[0] and returns what it wrote to stdout once it has ended. A program still running
// after `timeoutSeconds` is killed. nullopt, with the reason in *error, when it could not be
// started, was killed or ended with a non-zero status.
std::optional<std::string> Output(const std::vector<std::string>& argv, double timeoutSeconds, std::string* error);

}  // namespace fw::process
