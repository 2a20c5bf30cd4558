#pragma once

// Loopback ports in a known state, for tests of what a client or a server
// does when the port it wants is taken, hangs or is closed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::test {

// A loopback port held open for the lifetime of the object: no one else
// can bind it, and it accepts connections (the kernel's backlog does) but
// never answers, as a server that hangs.
class THeldPort {
public:
    THeldPort()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (FSocket >= 0 && ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), size) == 0
            && ::listen(FSocket, 4) == 0
            && ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            FPort = ntohs(address.sin_port);
    }
    ~THeldPort()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    THeldPort(const THeldPort&) = delete;
    THeldPort& operator=(const THeldPort&) = delete;

    int port() const { return FPort; } // 0 when none could be had

private:
    int FSocket = -1;
    int FPort = 0;
};

// A loopback port nothing listens on.
inline int closedPort()
{
    THeldPort probe;
    return probe.port(); // closed again when probe goes
}

} // namespace qv::test
