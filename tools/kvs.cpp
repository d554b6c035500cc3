// kvs: converts between plain JSON files and the scrambled ".kvs" form of save slots and data files.
//
//   kvs encode in.json out.kvs           plain (or scrambled) JSON in, scrambled compact JSON out
//   kvs decode in.kvs [out.json]         scrambled JSON in, indented JSON out (standard output by default)
//   kvs encode --raw in.txt out.kvs      any text (a shader source, say) scrambled byte for byte
//   kvs decode --raw in.kvs [out.txt]    the restored bytes of any scrambled file
//
// Exit status: 0 done, 1 the conversion failed (the reason is on standard error), 2 bad arguments.

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/writer.h>

#include "core/Parser.h"

namespace
{
int Usage()
{
    std::cerr << "usage: kvs encode [--raw] <in> <out.kvs>\n"
                 "       kvs decode [--raw] <in.kvs> [out]\n";
    return 2;
}

bool ReadBytes(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
    {
        std::cerr << "kvs: cannot open \"" << path << "\"\n";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    if (path.empty())
    {
        std::cout << bytes << std::flush;
        return static_cast<bool>(std::cout);
    }
    std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (file.fail())
    {
        std::cerr << "kvs: cannot write \"" << path << "\"\n";
        return false;
    }
    return true;
}

int Encode(const std::string& in, const std::string& out, bool raw)
{
    if (raw)
    {
        std::string bytes;
        if (!ReadBytes(in, bytes))
            return 1;
        Parser::Scramble(bytes);
        return WriteBytes(out, bytes) ? 0 : 1;
    }

    // ParseFile reads a ".kvs" input in its scrambled form, so re-encoding a scrambled file works too.
    const Json::Value document = Parser::ParseFile(in);
    if (!Parser::SaveToFile(out, document, true))
        return 1;
    const std::string written = Parser::getScrambledPath(out);
    if (written != out)
        std::cerr << "kvs: written to \"" << written << "\" (scrambled files carry \".kvs\" in their name)\n";
    return 0;
}

int Decode(const std::string& in, const std::string& out, bool raw)
{
    // The bytes are restored whatever the input is named.
    std::string text;
    if (!ReadBytes(in, text))
        return 1;
    Parser::Unscramble(text);
    if (raw)
        return WriteBytes(out, text) ? 0 : 1;

    Json::Value document;
    Json::Reader reader;
    bool parsed = false;
    try
    {
        parsed = reader.parse(text.data(), text.data() + text.size(), document, false);
    }
    catch (const std::exception&)
    {
        parsed = false;
    }
    if (!parsed)
    {
        std::cerr << "kvs: \"" << in << "\" is not a scrambled JSON file\n";
        return 1;
    }
    if (out.empty())
        return WriteBytes(out, Json::StyledWriter().write(document)) ? 0 : 1;
    return Parser::SaveToFile(out, document, false) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage();
    const std::string command = args.front();
    args.erase(args.begin());

    bool raw = false;
    if (!args.empty() && args.front() == "--raw")
    {
        raw = true;
        args.erase(args.begin());
    }

    try
    {
        if (command == "encode" && args.size() == 2)
            return Encode(args[0], args[1], raw);
        if (command == "decode" && (args.size() == 1 || args.size() == 2))
            return Decode(args[0], args.size() == 2 ? args[1] : std::string(), raw);
    }
    catch (const std::exception& error)
    {
        std::cerr << "kvs: " << error.what();
        return 1;
    }
    return Usage();
}
