#pragma once
// The platform layer's answers about the running system: clock, locale, time zone, free space and
// the user's directories. Everything above src/platform asks through environment(), never the
// operating system directly, so a test can install an Environment of its own that fixes the answers
// it cares about and leaves the rest to the real system.
//
// The base class is the real Linux implementation; a test derives from it and overrides what it fixes:
//
//     struct FixedClock : Environment {
//         QDateTime now() const override { return QDateTime(QDate(1999, 1, 1), QTime(12, 0)); }
//     };
//     FixedClock clock;
//     ScopedEnvironment use(clock);
//
// Directories are returned with a trailing "/".

#include <QDateTime>
#include <QLocale>
#include <cstdint>
#include <string>

namespace pagoro {

class Environment {
public:
    virtual ~Environment() = default;

    // The current local date and time.
    virtual QDateTime now() const;
    // The user's locale (date and time formats).
    virtual QLocale locale() const;
    // Bytes available to the user on the file system holding the absolute path, measured at its
    // nearest existing ancestor; -1 for a relative path or when nothing of the path exists.
    virtual std::int64_t availableBytes(const std::string& path) const;
    // Minutes to add to local time to get UTC (UTC+1 gives -60), daylight saving time included.
    virtual int timeZoneBias() const;
    // Directory of the running executable: read only (help pages, the report logo).
    virtual std::string programDir() const;
    // $TMPDIR when it is an absolute path, else /tmp.
    virtual std::string tempDir() const;
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    virtual std::string configHome() const;
    // $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
    virtual std::string dataHome() const;
    // The user's desktop directory as xdg-user-dir names it, else ~/Desktop.
    virtual std::string desktopDir() const;
    // The user's templates directory as xdg-user-dir names it, else ~/Templates.
    virtual std::string templatesDir() const;
    // Milliseconds of a monotonic clock; only differences mean anything.
    virtual std::int64_t tickCount() const;
};

// The environment in use: the real one unless a ScopedEnvironment replaced it.
Environment& environment();

// Installs an environment for the lifetime of the object and puts the previous one back afterwards.
// Scopes nest; they must end in the reverse order of their creation.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(Environment& replacement);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    Environment* previous_;
};

// Shorthands for the answers of environment().
QDateTime currentDateTime();
int TimeZoneBias();
std::string ProgramDir();
std::string TempDir();
std::string ConfigHome();
std::string DataHome();
// DataHome() + "pagoro/": what Pagoro writes for the user beside no download directory (the default
// configuration, the default download directories, the group logs and their pages). The program's
// own directory is only read.
std::string PagoroDataDir();
std::string DesktopDir();
std::string TemplatesDir();
std::int64_t tickCount();

}  // namespace pagoro
