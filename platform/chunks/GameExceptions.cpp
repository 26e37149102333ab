/*
 * Builds each exception's text lazily and keeps it in the object, which owns the characters that
 * what returns.
 */
#include "platform/chunks/GameExceptions.h"

#include <sstream>

namespace game {

const char* Exception::what() const noexcept
{
    if (m_message.empty()) {
        try {
            // what is noexcept, so an exception leaving buildMessage would terminate the program.
            m_message = buildMessage();
        } catch (...) {
            return "game::Exception";
        }
    }
    return m_message.c_str();
}

std::string FailedToWriteFileException::buildMessage() const
{
    std::ostringstream text;
    text << "Failed to write file: '" << m_path << "'";
    if (!m_reason.empty()) {
        text << ": " << m_reason;
    }
    return text.str();
}

} // namespace game
