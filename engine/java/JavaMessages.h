#pragma once
// Messages from Java to a method of a named scene object, with one string argument.
//
// Java may send from any thread, inside any Java call: a message is only queued there.
// Every world delivers the queue once per frame, just before routines resume, on the main
// thread: the object is found by name and each of its components is offered the message
// through Component::ReceiveMessage. A message whose object is absent, or that no
// component takes, is dropped with a warning. The argument is never logged: it may carry
// tokens or payment data.
#include <cstddef>
#include <string>

namespace kelm::engine {

class JavaMessages {
public:
    // Safe from any thread.
    static void Post(std::string objectName, std::string method, std::string argument);
    // Delivers what is queued now; messages posted during delivery wait for the next frame.
    static void Deliver();
    static size_t Pending();
    // Drops everything queued (tests, and a process reset).
    static void Clear();
};

}  // namespace kelm::engine
