/*
 * Serves canned HTTP responses on the loopback interface, one connection at a time. The
 * constructor binds and listens before it starts the serving thread, so a client can connect once
 * construction has succeeded. That thread polls, accepts and passes each connection to answer,
 * which logs the path and picks the response under the mutex that route and requests also take.
 * The destructor raises the stop flag, joins the thread and only then closes the listener the
 * thread was using.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vhtest {

LocalHttpServer::LocalHttpServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        // A listener of -1 makes ok() false and keeps the destructor from closing the descriptor
        // twice.
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this]() { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

void LocalHttpServer::route(const std::string& path, Response response)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = std::move(response);
}

std::string LocalHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LocalHttpServer::requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LocalHttpServer::serve()
{
    while (!m_stop) {
        pollfd entry{m_listener, POLLIN, 0};
        // The 50 ms timeout lets the loop see m_stop while idle; a bare accept would block the
        // destructor's join.
        if (::poll(&entry, 1, 50) <= 0) {
            continue;
        }
        int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection >= 0) {
            answer(connection);
            ::close(connection);
        }
    }
}

void LocalHttpServer::answer(int connection)
{
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            return;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    size_t start = request.find(' ');
    size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    // For "GET /first HTTP/1.0" the spaces are at 3 and 10, giving substr(4, 6), "/first". Without
    // two spaces the path is empty.
    std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);

    Response response{404, "not here", ""};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(path);
        auto it = m_routes.find(path);
        if (it != m_routes.end()) {
            // Copied, so the lock is not held while sending.
            response = it->second;
        }
    }
    std::string text =
        "HTTP/1.0 " + std::to_string(response.status) + " X\r\n" + response.headers + "Content-Length: " +
        std::to_string(response.claimedLength >= 0 ? static_cast<std::size_t>(response.claimedLength)
                                                   : response.body.size()) +
        "\r\nConnection: close\r\n\r\n" + response.body;
    size_t sent = 0;
    while (sent < text.size()) {
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE. One
        // call may send only part of the text.
        ssize_t n = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

} // namespace vhtest
