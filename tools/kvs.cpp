// kvs: converts between plain JSON files and the scrambled ".kvs" form of save slots and data files.
//
//   kvs encode in.json out.kvs           plain (or scrambled) JSON in, scrambled compact JSON out
//   kvs decode in.kvs [out.json]         scrambled JSON in, indented JSON out (standard output by default)
//   kvs encode --raw in.txt out.kvs      any text (a shader source, say) scrambled byte for byte
//   kvs decode --raw in.kvs [out.txt]    the restored bytes of any scrambled file
//
// Files are written as the engine saves: to a temporary file beside the target, synced, then renamed over
// it, so a failed write (a full disk) leaves the previous file whole. Decoding into a path holding ".kvs"
// is refused: the engine would read that plain text as scrambled.
//
// Standard output carries only decoded data; every message goes to standard error.
// Exit status: 0 done, 1 the conversion failed (the reason is on standard error), 2 bad arguments.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <json/value.h>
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
    errno = 0;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
    {
        std::cerr << "kvs: cannot open \"" << path << "\": " << std::strerror(errno != 0 ? errno : ENOENT)
                  << "\n";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// Standard output for an empty path, else the file through Parser::ReplaceFile.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    if (path.empty())
    {
        std::cout << bytes << std::flush;
        return static_cast<bool>(std::cout);
    }
    const Parser::FileWriteResult written = Parser::ReplaceFile(path, bytes);
    if (!written)
    {
        std::cerr << "kvs: cannot write \"" << path << "\": " << written.reason;
        if (written.failedStep != Parser::FileWriteResult::Step::Open)
            std::cerr << "; the previous file is kept";
        std::cerr << "\n";
        return false;
    }
    return true;
}

// The document of a file, scrambled when its name holds ".kvs"; false (told on standard error) when it
// cannot be read or parsed.
bool ReadDocument(const std::string& path, bool scrambled, Json::Value& document)
{
    std::string text;
    if (!ReadBytes(path, text))
        return false;
    if (scrambled)
        Parser::Unscramble(text);
    std::string report;
    if (!Parser::ParseText(text, document, report))
    {
        std::cerr << "kvs: \"" << path << "\" is not " << (scrambled ? "a scrambled" : "a")
                  << " JSON file: " << report << "\n";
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

    // A ".kvs" input is read in its scrambled form, so re-encoding a scrambled file works too.
    Json::Value document;
    if (!ReadDocument(in, Parser::IsScrambledPath(in), document))
        return 1;
    std::string text = Json::FastWriter().write(document);
    Parser::Scramble(text);
    const std::string target = Parser::getScrambledPath(out);
    if (!WriteBytes(target, text))
        return 1;
    if (target != out)
        std::cerr << "kvs: written to \"" << target << "\" (scrambled files carry \".kvs\" in their name)\n";
    return 0;
}

int Decode(const std::string& in, const std::string& out, bool raw)
{
    if (Parser::IsScrambledPath(out))
    {
        std::cerr << "kvs: refusing to decode into \"" << out
                  << "\": a name holding \".kvs\" is read as scrambled; choose another name\n";
        return 2;
    }

    // The bytes are restored whatever the input is named.
    if (raw)
    {
        std::string text;
        if (!ReadBytes(in, text))
            return 1;
        Parser::Unscramble(text);
        return WriteBytes(out, text) ? 0 : 1;
    }
    Json::Value document;
    if (!ReadDocument(in, true, document))
        return 1;
    return WriteBytes(out, Json::StyledWriter().write(document)) ? 0 : 1;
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
        std::cerr << "kvs: " << error.what() << "\n";
        return 1;
    }
    return Usage();
}
