#pragma once
// A scratch world for runs of the headless binary: a download directory, a user store, a
// configuration file, and a small site on two loopback servers (the second one stands for another
// server). The site:
//
//   index.htm   -> level1.htm, clip.mpg, notes.txt, <other>/other.htm, mailto, #bottom; pics/top.gif
//   level1.htm  -> level2.htm, back to index.htm;  pics/one.jpg
//   level2.htm  -> level3.htm;                     pics/two.jpg
//   level3.htm  -> level4.htm;                     pics/three.jpg
//   level4.htm  (never reached at level 3)
//   tools/page.pl  a script's answer with a picture, for the names of script pages

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "HeadlessProcess.h"
#include "support/TempDirectory.h"
#include "support/TestHttpServer.h"

namespace pagoro::test {

class E2eTest : public ::testing::Test {
protected:
    E2eTest();

    // dir/job.pgr downloading to downloadDir (dir/dl/ when empty) without date directories,
    // windows, beeps or retries; extra [config] lines ("Level=2\r\n") override these.
    std::string writeJob(const std::string& extra, std::string downloadDir = "");
    // Runs the binary with the test's user directories.
    HeadlessResult run(const std::vector<std::string>& arguments, int deadlineMs = 20000);
    // The paths the server was asked for, in the order asked.
    static std::vector<std::string> requestedPaths(const TestHttpServer& server);

    std::string dl() const { return dir.path() + "dl/"; }
    std::string configHome() const { return dir.path() + "cfg"; }
    std::string dataHome() const { return dir.path() + "data"; }
    UserDirectories userDirectories() const { return {dir.path() + "home", configHome(), dataHome()}; }

    TempDirectory dir;
    TestHttpServer server;
    TestHttpServer other;  // another server
};

// The lines of a text file (CR LF, LF or CR ends a line); none when it is missing.
std::vector<std::string> fileLines(const std::string& path);

// The regular files below the directory, relative to it.
std::set<std::string> filesBelow(const std::string& directory);

}  // namespace pagoro::test
