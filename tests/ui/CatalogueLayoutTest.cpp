// Every text of the catalogue (the BilingualText pairs of the texts headers), in both languages
// and with long values for its %1 ... %9, shown in the message dialog offscreen: the whole text is
// readable (it fits the memo, or the memo scrolls), and the window stays inside the screen's
// available area and a 1280x800 screen.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "WidgetTestApplication.h"
#include "ui/MessageDialog.h"

namespace pagoro {
namespace {

struct CatalogueText {
    std::string name;  // header:name
    std::string english, german;
};

// The C++ string literals from text[at] up to the terminator (',' or '}'), joined.
std::string readLiterals(const std::string& text, std::size_t& at) {
    std::string value;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ',' || c == '}') break;
        if (c == '/' && text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
            continue;
        }
        if (c != '"') {
            ++at;
            continue;
        }
        for (++at; at < text.size() && text[at] != '"'; ++at) {
            if (text[at] != '\\') {
                value += text[at];
                continue;
            }
            const char escaped = text[++at];
            switch (escaped) {
                case 'n': value += '\n'; break;
                case 'r': value += '\r'; break;
                case 't': value += '\t'; break;
                default: value += escaped; break;
            }
        }
        ++at;
    }
    return value;
}

std::vector<CatalogueText> catalogue() {
    const std::filesystem::path sources = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "src";
    std::vector<CatalogueText> texts;
    const std::regex start(R"(BilingualText\s+(\w+)\s*\{)");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with("Texts.h") && file != "TextCatalogue.h") continue;
        std::ifstream in(entry.path());
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        for (std::sregex_iterator match(text.begin(), text.end(), start), end; match != end; ++match) {
            std::size_t at = match->position(0) + match->length(0);
            CatalogueText found{file + ":" + (*match)[1].str(), readLiterals(text, at), {}};
            if (at < text.size() && text[at] == ',') found.german = readLiterals(text, ++at);
            texts.push_back(std::move(found));
        }
    }
    return texts;
}

// Long values for the placeholders, as a download path or an address would be.
std::string filled(std::string text) {
    const std::string value = "/home/someone/Downloads/pagoro/results/default.pgr/Site";
    for (char n = '1'; n <= '9'; ++n)
        for (std::size_t at = text.find(std::string("%") + n); at != std::string::npos;
             at = text.find(std::string("%") + n, at))
            text.replace(at, 2, value);
    return text;
}

TEST(CatalogueLayout, EveryTextIsShownWholeInsideTheScreen) {
    test::ensureWidgetApplication();
    const std::vector<CatalogueText> texts = catalogue();
    ASSERT_GT(texts.size(), 300u);  // the parse found the catalogue
    DialogOptions options;
    MessageDialog form{options};
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect laptop(0, 0, 1280, 800);
    for (const CatalogueText& text : texts) {
        for (const auto& [language, value] : {std::pair{'e', text.english}, std::pair{'g', text.german}}) {
            if (value.empty()) continue;
            bool fits = false, scrolls = false;
            QRect frame;
            QTimer::singleShot(0, [&] {
                QPlainTextEdit* memo = form.Memo1();
                scrolls = memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
                fits = memo->verticalScrollBar()->maximum() == 0;
                frame = form.frameGeometry();
                form.buttons().front()->click();
            });
            form.ShowMessageDialog(filled(value), MessageKind::Warning, language, mbYes | mbNo | mbCancel);
            EXPECT_TRUE(fits || scrolls) << text.name << " (" << language << ") is cut:\n" << filled(value);
            EXPECT_TRUE(available.contains(frame)) << text.name << " (" << language << ")";
            EXPECT_TRUE(laptop.contains(frame)) << text.name << " (" << language << ")";
        }
    }
}

}  // namespace
}  // namespace pagoro
