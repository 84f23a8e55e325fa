// The report's message line for a game that cannot be run, as the system
// words its reason in the player's language.
#pragma once

#include <string>

// Worked out the documented way: starts the file as the launcher does
// (ShellExecuteA "open", with args, in place), and takes the reason from
// what ShellExecuteA returns, which for a file that is not a program is
// ERROR_BAD_FORMAT; asks the system for that error's text in the language
// it speaks to the player (language 0), with the file's name for its "%1",
// the line end dropped, and a full stop unless it ends with one ("." or
// "。"). Returns an empty line when the system returns anything else.
std::string LaunchFailureLine(const std::string& game, const std::string& args,
                              const std::string& place);
