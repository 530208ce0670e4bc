/*
 * Builds the zip by hand, front to back. Each member is measured first, because its local header
 * stands before its bytes yet holds their CRC and size, and because datapackage.json lists the
 * digests of the others. Headers and bytes then go to a temporary file while the offsets are
 * counted, followed by the central directory and the end record. The finished file is compared
 * with the counted length before it takes its final name.
 */
#include "archive/WaczPackage.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "archive/CdxjIndex.h"
#include "archive/WarcDigest.h"
#include "archive/WarcFile.h"
#include "platform/ContainedPath.h"

namespace pagoro {

namespace {

// An empty file name selects content. measure() fills crc, size and sha256, and the write loop in
// writeWacz() fills offset, so centralHeader() may be called only after both.
struct Member {
    std::string name;
    std::string file;     // read from this file, or
    std::string content;  // these bytes
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::string sha256;
};

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
// Low half first, as the zip format wants it: 0x04034b50 comes out as 50 4B 03 04.
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// CRC-32, size and SHA-256 of a member, read once before it is written.
bool measure(Member& member) {
    StreamDigest sha(StreamDigest::Kind::Sha256);
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto take = [&](const char* data, std::size_t size) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
        sha.add(std::string_view(data, size));
        member.size += size;
    };
    if (member.file.empty()) {
        take(member.content.data(), member.content.size());
    } else {
        std::ifstream in(member.file, std::ios::binary);
        if (!in) return false;
        // A short last read sets failbit yet still counts its bytes, so the loop asks gcount():
        // 100000 bytes come as 65536, 34464 and then 0.
        char buffer[64 * 1024];
        while (in.read(buffer, sizeof buffer).gcount() > 0) take(buffer, static_cast<std::size_t>(in.gcount()));
    }
    member.crc = static_cast<std::uint32_t>(crc);
    member.sha256 = hex(sha.raw());
    return true;
}

std::string localHeader(const Member& member) {
    std::string out;
    put32(out, 0x04034b50);
    put16(out, 20);  // version needed
    put16(out, 0);   // flags
    put16(out, 0);   // stored
    put16(out, 0);   // time
    // Year 0 counted from 1980, month 1 << 5 and day 1 add up to 33.
    put16(out, 0x21);  // date: 1980-01-01
    put32(out, member.crc);
    put32(out, static_cast<std::uint32_t>(member.size));
    put32(out, static_cast<std::uint32_t>(member.size));
    put16(out, static_cast<unsigned>(member.name.size()));
    put16(out, 0);
    return out + member.name;
}

std::string centralHeader(const Member& member) {
    std::string out;
    put32(out, 0x02014b50);
    put16(out, 20);
    put16(out, 20);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, member.crc);
    put32(out, static_cast<std::uint32_t>(member.size));
    put32(out, static_cast<std::uint32_t>(member.size));
    put16(out, static_cast<unsigned>(member.name.size()));
    put16(out, 0);  // extra
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, static_cast<std::uint32_t>(member.offset));
    return out + member.name;
}

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

bool writeWacz(const std::string& path, const WaczContents& contents, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    std::vector<Member> members;
    for (const std::string& warc : contents.warcFiles) members.push_back({"archive/" + baseName(warc), warc, {}});
    members.push_back({"indexes/index.cdxj", contents.indexFile, {}});
    members.push_back({"pages/pages.jsonl", {}, contents.pages});
    std::string resources;
    std::uint64_t total = 0;
    for (Member& member : members) {
        if (!measure(member)) return fail(member.file + " cannot be read");
        total += member.size;
        resources += std::string(resources.empty() ? "" : ",") + "{\"name\":" + jsonString(baseName(member.name)) +
                     ",\"path\":" + jsonString(member.name) + ",\"hash\":\"sha256:" + member.sha256 +
                     "\",\"bytes\":" + std::to_string(member.size) + "}";
    }
    // The 268435456 bytes left below 2^32 are room for the headers, datapackage.json and the
    // central directory, since offsets are 32-bit fields.
    if (total >= 0xF0000000ULL) return fail("larger than 4 GB, which needs Zip64");
    const std::string created = warcDateNow();
    // It cannot hold its own digest, so it is made after the loop and is missing from resources.
    // The first 19 characters of created reach to the seconds; the fraction is dropped.
    Member package{"datapackage.json", {}, "{\"profile\":\"data-package\",\"wacz_version\":\"1.1.1\",\"title\":" +
                                               jsonString(contents.title) + ",\"software\":" +
                                               jsonString(contents.software) + ",\"created\":" +
                                               jsonString(created.substr(0, 19) + "Z") + ",\"resources\":[" +
                                               resources + "]}\n"};
    // Content in memory cannot fail to be read, so the result is not checked. This must come
    // before push_back(), which copies the measured values.
    measure(package);
    members.push_back(package);

    const std::string temporary = path + ".part";
    if (!usableInside(temporary, error) || !usableInside(path, error)) return false;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return fail(std::strerror(errno));
    std::uint64_t offset = 0;
    for (Member& member : members) {
        // The central directory points at the local header, not at the bytes. A first member of
        // 1000 bytes with a name of 17 characters takes 30 + 17 + 1000, so the second starts at
        // 1047.
        member.offset = offset;
        const std::string header = localHeader(member);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        if (member.file.empty()) {
            out.write(member.content.data(), static_cast<std::streamsize>(member.content.size()));
        } else {
            std::ifstream in(member.file, std::ios::binary);
            out << in.rdbuf();
        }
        // Adds the measured size rather than the bytes copied, so a file whose length changed in
        // between shows up in the length check below.
        offset += header.size() + member.size;
    }
    std::string central;
    for (const Member& member : members) central += centralHeader(member);
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<unsigned>(members.size()));
    put16(end, static_cast<unsigned>(members.size()));
    put32(end, static_cast<std::uint32_t>(central.size()));
    put32(end, static_cast<std::uint32_t>(offset));
    put16(end, 0);
    out << central << end;
    out.close();
    // close() comes first so that buffered bytes count. If the file cannot be opened, tellg()
    // gives -1, which as an unsigned number matches no real length.
    if (!out || static_cast<std::uint64_t>(std::ifstream(temporary, std::ios::binary | std::ios::ate).tellg()) !=
                    offset + central.size() + end.size()) {
        removeInside(temporary);
        return fail("could not be written");
    }
    // Both names are in one directory, so rename() replaces an older package in one step and
    // readers never see half of one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        removeInside(temporary);
        return fail(std::strerror(errno));
    }
    return true;
}

}  // namespace pagoro
