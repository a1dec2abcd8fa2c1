// Starts the second process of the tests (tests/peer/message_sender.cpp, built beside every test
// program) and answers what it sends to this thread's windows while it runs.
#pragma once

#include <windows.h>

#include <string>

namespace velmora {

// "0x..." for a handle or a parameter on the sender's command line.
std::string hexText(ULONG_PTR value);

// Starts the sender with `arguments` and returns its process handle (the caller closes it), or
// null when it did not start. The caller must take sent messages meanwhile (a frame loop does).
HANDLE startMessageSender(const std::string& arguments);

// Runs the message sender with `arguments` as a process of its own and answers the messages it
// sends meanwhile; returns its exit code, or -1 when it did not start or end.
int runMessageSender(const std::string& arguments);

}  // namespace velmora
