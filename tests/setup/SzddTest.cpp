// Our SZDD compression and expansion against Debian's mscompress and msexpand, both ways, on random
// data of awkward sizes and on real files; data without the signature passes through.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <random>

#include "platform/FileSystem.h"
#include "setup/Szdd.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::TempDirectory;

bool runTool(const char* tool, const std::string& file) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return false;
    return QProcess::execute(program, {QString::fromStdString(file)}) == 0;
}

// Random bytes with repeated stretches, so references of every length and distance occur.
std::string sample(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data;
    while (data.size() < size) {
        if (data.size() > 20 && random() % 3 == 0) {
            const std::size_t distance = 1 + random() % std::min<std::size_t>(data.size(), 5000);
            const std::size_t length = 1 + random() % 40;
            for (std::size_t i = 0; i < length && data.size() < size; ++i) data += data[data.size() - distance];
        } else {
            data += static_cast<char>(random() % (random() % 2 ? 256 : 4));
        }
    }
    return data;
}

struct Sample {
    std::string name;
    std::string data;
};

std::vector<Sample> samples() {
    std::vector<Sample> list;
    for (const std::size_t size : {0, 1, 3, 18, 19, 4095, 4096, 4097, 70000, 300000})
        list.push_back({"random " + std::to_string(size), sample(size, static_cast<unsigned>(size))});
    list.push_back({"blanks", std::string(10000, ' ')});  // what the ring starts with
    for (const char* file : {PAGORO_SOURCE_DIR "/docs/help/de/index.html", PAGORO_SOURCE_DIR "/resources/pagoro.gif",
                             PAGORO_REMOVE_BINARY}) {
        const std::optional<std::string> content = readWholeFile(file);
        EXPECT_TRUE(content) << file;
        list.push_back({file, content.value_or("")});
    }
    return list;
}

TEST(Szdd, OurCompressionExpandsWithMsexpand) {
    TempDirectory dir;
    int number = 0;
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        // The tools never replace a file: a new name for each sample.
        const std::string name = "packed" + std::to_string(++number) + ".bin";
        const std::optional<std::string> packed = compressSzdd(sample.data, 'n');
        ASSERT_TRUE(packed);
        if (sample.data.size() > 4096) {
            EXPECT_LT(packed->size(), sample.data.size() * 9 / 8 + 20);
        }
        const std::string file = dir.write(name + "_", *packed);
        ASSERT_TRUE(runTool("msexpand", file)) << "msexpand (Debian package mscompress) is needed";
        EXPECT_TRUE(readWholeFile(dir.path() + name) == sample.data);
        EXPECT_TRUE(expandSzdd(*packed) == sample.data);
    }
}

TEST(Szdd, MscompressOutputExpandsWithOurs) {
    TempDirectory dir;
    int number = 0;
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        const std::string file = dir.write("plain" + std::to_string(++number) + ".bin", sample.data);
        ASSERT_TRUE(runTool("mscompress", file)) << "mscompress (Debian package mscompress) is needed";
        const std::optional<std::string> packed = readWholeFile(file + "_");
        ASSERT_TRUE(packed);
        ASSERT_TRUE(isSzdd(*packed));
        // mscompress writes files of 1 to 3 bytes wrongly (their bytes lost, an extra item after
        // the end); ours stops at the size of the header, so only longer files have a reference.
        if (sample.data.size() > 3) {
            EXPECT_TRUE(expandSzdd(*packed) == sample.data);
        } else {
            EXPECT_EQ(expandSzdd(*packed).value_or("?").size(), sample.data.size());
        }
    }
}

TEST(Szdd, PassesPlainDataAndRefusesDamagedData) {
    const std::string plain = "\x7f" "ELF not compressed at all";
    EXPECT_EQ(expandSzdd(plain), plain);
    EXPECT_EQ(expandSzdd("SZDD"), "SZDD");  // too short for the signature: plain data

    const std::string data = sample(20000, 7);
    const std::string packed = compressSzdd(data).value();
    EXPECT_FALSE(expandSzdd(packed.substr(0, packed.size() / 2))) << "cut short";
    EXPECT_FALSE(expandSzdd(packed.substr(0, 13))) << "header cut short";
    std::string otherMode = packed;
    otherMode[8] = 'B';
    EXPECT_FALSE(expandSzdd(otherMode));
    std::string longer = packed;
    longer[13] = '\x7f';  // the header promises far more than the data holds
    EXPECT_FALSE(expandSzdd(longer));
}

}  // namespace
}  // namespace pagoro
