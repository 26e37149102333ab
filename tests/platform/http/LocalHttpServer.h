// A tiny HTTP/1.0 server on 127.0.0.1 for download tests: one thread accepting connections on an
// ephemeral port and answering each request from a table of paths. Nothing leaves the machine.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vhtest {

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        // Extra header lines, each ending in "\r\n".
        std::string headers;
        // The length the header claims, -1 for the body's own: a longer claim makes the answer
        // end short of it, as a transfer cut off midway does.
        long claimedLength = -1;
    };

    LocalHttpServer();
    ~LocalHttpServer();

    void route(const std::string& path, Response response);
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const;
    // The paths requested so far, in the order the requests arrived.
    std::vector<std::string> requests();
    bool ok() const { return m_listener >= 0; }

private:
    void serve();
    void answer(int connection);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, Response> m_routes;
    std::vector<std::string> m_requests;
};

} // namespace vhtest
