// The one error of the XML and table loaders. Loaders throw it on a missing or malformed file or a
// missing attribute, and catch it themselves to report failure through their result.
#pragma once

#include <stdexcept>
#include <string>

namespace glimmerix {

class XmlParserError : public std::exception {
public:
    explicit XmlParserError(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

} // namespace glimmerix
