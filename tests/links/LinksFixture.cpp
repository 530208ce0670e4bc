#include "LinksFixture.h"

#include "config/IniFile.h"
#include "links/PermanentSection.h"
#include "support/EventLoop.h"

namespace pagoro::test {

LinksTest::LinksTest() {
    ensureCoreApplication();
    EXPECT_TRUE(server.start());
    settings.setBool(Setting::ShowReport, false);
    engine.setConfigFileName(config);
    engine.setPageSaving(&pageSaving);
}

LinksTest::~LinksTest() = default;

void LinksTest::writeList(const std::vector<std::string>& entries, const std::string& flags) {
    IniFile file(config);
    file.writeString("config", "Dir", dl());
    writePermanentSection(file, entries, flags);
    ASSERT_TRUE(file.save());
    links.load();
}

std::size_t LinksTest::process(PermanentSender sender, const std::vector<std::size_t>& rows) {
    PermanentRunContext context{links, engine, dialogs, reportLists, settings, dl(), {}, {}};
    return processpermanenttodolist1Click(context, sender, rows);
}

bool LinksTest::waitFinished(std::size_t count, int timeoutMs) {
    return spinUntil([&] { return observer.finished.size() >= count && engine.ActiveConnections() == 0; },
                     timeoutMs);
}

}  // namespace pagoro::test
