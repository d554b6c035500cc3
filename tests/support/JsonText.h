#pragma once
// Test helper: a JSON value from a piece of text; a parse error fails the calling test (with the reader's
// message and the text) and gives back whatever was read.

#include <memory>
#include <string>

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

inline Json::Value ParseJson(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors << text;
    return value;
}
