/*
 * Leads the user through an installation and starts the installed program at the end. Setup::run
 * first reads the payload directory and test-expands the compressed files, then asks about the
 * licence and the directory, copies the entries through PayloadPlacement and launches the program.
 * directoryQuestion and checkingLoop are used only when no existing installation is found.
 * m_existing links the steps: it is set by that search or by a directory that holds data, and
 * makes installEntries keep optional files already there. outcome.status is set to 0 only after
 * the program has started; earlier returns leave it at its initial value.
 */
#include "setup/SetupFlow.h"

#include <pwd.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/AtomicFile.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"
#include "reports/ReportConstants.h"
#include "setup/ExistingInstallation.h"
#include "setup/Payload.h"
#include "setup/PayloadPlacement.h"
#include "setup/SetupTexts.h"
#include "setup/Szdd.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
namespace st = texts::setup;

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// "0 when the directory cannot be entered".
std::int64_t freeBytes(const std::string& directory) {
    return std::max<std::int64_t>(0, environment().availableBytes(directory));
}

// Data of an earlier installation, or of anything else, would be overwritten.
bool containsData(const std::string& directory) {
    std::error_code error;
    const fs::path target = fs::path(directory) / InstalledProgramName;
    // symlink_status looks at a link itself, so a link with this name, even one to an empty
    // directory or to nothing, counts as data; an empty real directory does not.
    if (!fs::exists(fs::symlink_status(target, error))) return false;
    if (!fs::is_directory(fs::symlink_status(target, error))) return true;
    return fs::directory_iterator(target, error) != fs::directory_iterator();
}

// Every compressed payload file must expand before anything is installed.
std::optional<std::string> damageOfData(const std::string& installerFile, const Payload& payload) {
    std::ifstream in(installerFile, std::ios::binary);
    for (const PayloadEntry& entry : payload.entries) {
        if (entry.isDirectory()) continue;
        // A 5-byte entry gives a 5-byte head, so that no bytes of the next entry are taken for its
        // beginning.
        std::string head(std::min<std::uint64_t>(entry.size, 8), '\0');
        in.seekg(static_cast<std::streamoff>(entry.offset));
        if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) return entry.name + " cannot be read";
        if (!isSzdd(head)) continue;
        // The whole entry is held in memory; parsePayloadDirectory has already refused a size
        // beyond the file's end, which bounds it. The seek goes back because reading the head
        // moved the position.
        std::string data(static_cast<std::size_t>(entry.size), '\0');
        in.seekg(static_cast<std::streamoff>(entry.offset));
        if (!in.read(data.data(), static_cast<std::streamsize>(data.size())) || !expandSzdd(data))
            return entry.name + " is damaged";
    }
    return std::nullopt;
}

class Setup {
public:
    explicit Setup(SetupContext& context) : m_context(context), m_dialogs(context.dialogs), m_language(context.language) {}

    SetupOutcome run();

private:
    DialogResult ask(const BilingualText& text, MessageKind kind, unsigned buttons,
                     std::initializer_list<std::string_view> values = {}) {
        return m_dialogs.ShowMessageDialog(pick(text, m_language, values), kind, m_language, buttons);
    }
    std::optional<std::string> chooseDirectory(const std::string& proposed) {
        const std::optional<std::string> chosen =
            m_dialogs.chooseDirectory({pick(st::ChooseDirectory, m_language), proposed, {}, {}});
        if (!chosen) return std::nullopt;
        return withoutTrailingSlash(*chosen);
    }
    // The directory that will hold "Pagoro/", or nothing when the user ended the installer.
    std::optional<std::string> checkingLoop(std::string directory);
    std::optional<std::string> directoryQuestion();
    bool installEntries(const Payload& payload, const std::string& installDir);
    void busy(bool on) {
        if (m_context.busy) m_context.busy(on);
    }

    SetupContext& m_context;
    Dialogs& m_dialogs;
    char m_language;
    bool m_existing = false;
};

// Each newly chosen directory goes through the checks from the top: room, then existing data, then
// confirmation. A directory is returned only after a Yes with enough room; nothing is returned
// when a directory choice or the confirmation is cancelled, or the space warning is not answered
// with OK.
std::optional<std::string> Setup::checkingLoop(std::string directory) {
    for (;;) {
        while (freeBytes(directory) < RequiredFreeBytes) {
            if (ask(st::NotEnoughSpace, MessageKind::Warning, mbOK | mbCancel) != DialogResult::OK) return std::nullopt;
            const std::optional<std::string> other = chooseDirectory(directory);
            if (!other) return std::nullopt;
            directory = *other;
        }
        if (containsData(directory)) {
            m_existing = true;
            if (ask(st::ContainsData, MessageKind::Warning, mbYes | mbNo, {directory}) != DialogResult::Yes) {
                const std::optional<std::string> other = chooseDirectory(directory);
                if (!other) return std::nullopt;
                directory = *other;
                // The new directory has not been measured yet, so the round starts again instead
                // of going on to the confirmation.
                continue;
            }
        }
        const DialogResult confirmed = ask(st::ConfirmDirectory, MessageKind::Message, mbNo | mbYes | mbCancel, {directory});
        // Room is measured again because it may have shrunk while the dialogs were open. A Yes
        // without enough of it matches neither test below, and the loop repeats with the same
        // directory.
        if (confirmed == DialogResult::Yes && freeBytes(directory) > RequiredFreeBytes) return directory;
        if (confirmed != DialogResult::Yes && confirmed != DialogResult::No) return std::nullopt;
        if (confirmed == DialogResult::No) {
            const std::optional<std::string> other = chooseDirectory(directory);
            if (!other) return std::nullopt;
            directory = *other;
        }
    }
}

std::optional<std::string> Setup::directoryQuestion() {
    const std::string proposed = withoutTrailingSlash(m_context.programsDir.empty() ? "/" : m_context.programsDir);
    const DialogResult answer = ask(st::WhichDirectory, MessageKind::Confirmation, mbNo | mbYes | mbCancel, {proposed});
    if (answer == DialogResult::Yes) {
        // A proposed directory with room and no data needs no second confirmation; otherwise
        // checkingLoop tells the user what is in the way.
        if (freeBytes(proposed) >= RequiredFreeBytes && !containsData(proposed)) return proposed;
        return checkingLoop(proposed);
    }
    if (answer == DialogResult::No) {
        const std::optional<std::string> chosen = chooseDirectory(proposed);
        if (chosen) return checkingLoop(*chosen);
    }
    ask(st::AbortedByUser, MessageKind::Information, mbOK);
    return std::nullopt;
}

bool Setup::installEntries(const Payload& payload, const std::string& installDir) {
    PayloadPlacement placement(installDir);
    if (!placement.isOpen()) {
        ask(st::DirectoryUnusable, MessageKind::Error, mbOK, {installDir});
        return false;
    }
    m_dialogs.options.ProgressTitle = pick(st::ProgressTitle, m_language);
    m_dialogs.ShowProgress(pick(st::CopyingFiles, m_language), 0, m_language);
    const auto fail = [this](const BilingualText& text, const std::string& value) {
        m_dialogs.HideProgress();
        ask(text, MessageKind::Error, mbOK, {value});
        return false;
    };
    const auto failDamaged = [this] {
        m_dialogs.HideProgress();
        ask(st::Damaged, MessageKind::Error, mbOK, {fileNameOf(m_context.installerFile), PagoroHomePage});
        return false;
    };
    const std::size_t count = payload.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const PayloadEntry& entry = payload.entries[i];
        const std::string target = installDir + "/" + entry.name;
        if (entry.isDirectory()) {
            if (!placement.createDirectory(entry.name)) return fail(st::CouldNotCreateFile, target);
        } else if (entry.optional && m_existing && placement.exists(entry.name)) {
            // An update leaves an optional file the user has alone.
        } else {
            // The temporary file lies beside the target: "bin/tool" is first stored as "bin/too_".
            // parsePayloadDirectory has refused payloads in which this is also the name of an
            // entry, so neither the copy nor the removal can hit one.
            const std::string temporary = temporaryName(entry.name);
            for (;;) {
                // The copy is inside the loop because the temporary file is removed after each
                // attempt to expand it, so a retry needs a new one. A failed copy ends the
                // installation without a retry.
                if (!placement.copyFrom(m_context.installerFile, entry.offset, entry.size, temporary))
                    return placement.damagedData() ? failDamaged()
                                                   : fail(st::CouldNotCreateFile, installDir + "/" + temporary);
                const bool expanded = placement.expand(temporary, entry.name);
                placement.remove(temporary);
                if (expanded) break;
                // Trying again would read the same damaged bytes, so only other failures, such as
                // a target that cannot be replaced, lead to the question.
                if (placement.damagedData()) return failDamaged();
                m_dialogs.options.YesCaption = pick(st::TryAgainButton, m_language);
                if (ask(st::CannotCreateTarget, MessageKind::Message, mbYes | mbCancel, {target}) != DialogResult::Yes) {
                    m_dialogs.HideProgress();
                    ask(st::InstallationCancelled, MessageKind::Information, mbOK);
                    return false;
                }
            }
        }
        // Skipped entries count as well; with 3 entries the display goes to 33, 66 and 100.
        // Without entries the loop does not run, so count is not 0 here.
        m_dialogs.SetProgress(static_cast<int>((i + 1) * 100 / count));
    }
    m_dialogs.HideProgress();
    return true;
}

SetupOutcome Setup::run() {
    SetupOutcome outcome;
    const std::string ownName = fileNameOf(m_context.installerFile);
    // A damaged installer is found before anything is asked or written.
    const auto read = readPayload(m_context.installerFile);
    std::optional<std::string> damage;
    if (const auto* broken = std::get_if<PayloadDamage>(&read))
        damage = broken->reason;
    else
        damage = damageOfData(m_context.installerFile, std::get<Payload>(read));
    if (damage) {
        outcome.damage = *damage;
        ask(st::Damaged, MessageKind::Error, mbOK, {ownName, PagoroHomePage});
        return outcome;
    }
    // Without damage, read holds a Payload, so get cannot throw. The reference points into read,
    // which lives until the method returns.
    const Payload& payload = std::get<Payload>(read);

    ask(st::Welcome, MessageKind::Message, mbOK);
    if (ask(st::Licence, MessageKind::Message, mbYes | mbNo, {ownName}) != DialogResult::Yes) {
        ask(st::LicenceRefused, MessageKind::Message, mbOK);
        return outcome;
    }

    std::string installDir;
    if (const std::optional<std::string> existing = existingInstallationDir(m_context.applicationsDir)) {
        installDir = *existing;
        m_existing = true;
    } else {
        const std::optional<std::string> directory = directoryQuestion();
        if (!directory) return outcome;
        // The root is turned into an empty string first, or the path would begin with two slashes;
        // "/opt" simply gets a slash and the name.
        installDir = (*directory == "/" ? std::string() : *directory) + "/" + InstalledProgramName;
    }
    outcome.existingInstallation = m_existing;

    busy(true);
    // A directory made here holds Pagoro alone: its removal may take the whole directory.
    std::error_code error;
    // Has to be found out before forceDirectories makes the directory. A link with that name
    // counts as existing, so the marker is then not written.
    const bool created = !std::filesystem::exists(std::filesystem::symlink_status(installDir, error));
    if (!forceDirectories(installDir)) {
        busy(false);
        ask(st::DirectoryUnusable, MessageKind::Error, mbOK, {installDir});
        return outcome;
    }
    const bool installed = installEntries(payload, installDir);
    busy(false);
    if (!installed) return outcome;
    if (created) replaceFileAtomically(installDir + "/" + OwnDirectoryMarker, "Pagoro\n", nullptr);
    // Set before the start is tried, so a failed start still reports where the files are.
    outcome.installedDir = installDir;

    const std::string program = installDir + "/" + InstalledProgramName;
    const std::optional<std::string> failure =
        m_context.startProgram(program, {m_language == 'g' ? "/installger" : "/install"});
    if (failure) {
        ask(st::StartFailed, MessageKind::Error, mbOK, {program, *failure});
        return outcome;
    }
    outcome.status = 0;
    return outcome;
}

}  // namespace

SetupOutcome runSetup(SetupContext& context) {
    Setup setup(context);
    return setup.run();
}

std::string defaultProgramsDir() {
    const char* home = std::getenv("HOME");
    // HOME counts only as an absolute path; unset, empty or relative, it gives way to the home
    // directory from the user database.
    std::string directory = home != nullptr && home[0] == '/' ? home : "";
    if (directory.empty()) {
        if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) directory = user->pw_dir;
    }
    return withoutTrailingSlash(directory) + "/.local/opt";
}

std::optional<std::string> startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(list);
    // The program runs on independently of this process, and its arguments go over as a list
    // without a shell, so spaces and quotes in them need no escaping. Nothing returned means that
    // it was started.
    if (process.startDetached()) return std::nullopt;
    return process.errorString().toStdString();
}

}  // namespace pagoro
