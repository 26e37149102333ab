// Parsing JSON text in the drawables' tests.
#pragma once

#include <json/reader.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace drawabletest {

inline Json::Value json(const std::string& text)
{
    Json::Value value;
    std::istringstream in(text);
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << text << ": " << errors;
    return value;
}

} // namespace drawabletest
