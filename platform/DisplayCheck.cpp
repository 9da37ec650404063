#include "platform/DisplayCheck.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

namespace {

// Qt on Linux is built with xcb as its default platform.
constexpr char DefaultPlatform[] = "xcb";

struct Platform {
    QString name;  // lower case, without the plugin's options
    bool named;    // by QT_QPA_PLATFORM rather than by Qt's defaults
};

// The platforms Qt tries, in its order (Qt is given no command line, so
// the environment alone decides): QT_QPA_PLATFORM's list, each entry
// "name:option:...", or else Wayland when a Wayland session is announced,
// then X.
std::vector<Platform> PlatformsTried() {
    std::vector<Platform> platforms;
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        for (const QString& entry : chosen.split(u';', Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(u':', Qt::SkipEmptyParts);
            if (!parts.isEmpty()) {
                platforms.push_back({parts.first().toLower(), true});
            }
        }
        return platforms;
    }
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
        qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland") {
        platforms.push_back({QStringLiteral("wayland"), false});
    }
    platforms.push_back({QString::fromLatin1(DefaultPlatform), false});
    return platforms;
}

// The names Qt's platform plugins answer to, read from the plugins'
// metadata without loading them, where Qt looks for them.
QStringList AvailablePlatforms() {
    std::set<QString> names;
    const auto addNames = [&names](const QJsonObject& metaData) {
        if (!metaData.value(u"IID").toString().startsWith(
                u"org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface")) {
            return;
        }
        for (const QJsonValue key :
             metaData.value(u"MetaData").toObject().value(u"Keys").toArray()) {
            names.insert(key.toString().toLower());
        }
    };
    for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
        addNames(plugin.metaData());
    }
    QStringList folders;
    if (const QString extra = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
        !extra.isEmpty()) {
        folders.append(extra);
    }
    for (const QString& path : QCoreApplication::libraryPaths()) {
        folders.append(path + QStringLiteral("/platforms"));
    }
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            addNames(QPluginLoader(file.absoluteFilePath()).metaData());
        }
    }
    return {names.begin(), names.end()};
}

QString Quoted(const QString& text) {
    return u'\'' + text + u'\'';
}

// Connects to the X server: the connection, or null and the reason the
// server gave, which libxcb writes straight to standard error; it is caught
// here, to be told on the program's one line.
xcb_connection_t* ConnectX(const QByteArray& display, QString& refusal) {
    int pipeEnds[2];
    const int savedError = dup(STDERR_FILENO);
    const bool catching = savedError >= 0 && pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0;
    if (catching) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[1]);
    }
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    QByteArray reason;
    if (catching) {
        dup2(savedError, STDERR_FILENO);
        char buffer[1024];
        ssize_t count = 0;
        while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
            reason.append(buffer, count);
        }
        close(pipeEnds[0]);
    }
    if (savedError >= 0) {
        close(savedError);
    }
    if (xcb_connection_has_error(connection) == 0) {
        return connection;
    }
    xcb_disconnect(connection);
    refusal = QString::fromLocal8Bit(reason).simplified();
    return nullptr;
}

// xOnly: X is Qt's only choice because no Wayland session is announced.
// connection: where a working connection is kept.
std::optional<QString> WhyNoX(bool xOnly, xcb_connection_t*& connection) {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return xOnly ? QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")
                     : QStringLiteral("DISPLAY is not set");
    }
    QString refusal;
    connection = ConnectX(display, refusal);
    if (connection != nullptr) {
        return std::nullopt;
    }
    QString reason = QStringLiteral("cannot connect to the X display %1 named by DISPLAY")
                         .arg(Quoted(QString::fromLocal8Bit(display)));
    if (!refusal.isEmpty()) {
        reason += QStringLiteral(" (the server says: %1)").arg(refusal);
    }
    return reason;
}

// Whether a server listens on the Unix socket at path.
bool Accepts(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Where libwayland-client looks: WAYLAND_SOCKET, an open connection handed
// down; else WAYLAND_DISPLAY (by default wayland-0), a socket's path or its
// name in XDG_RUNTIME_DIR.
std::optional<QString> WhyNoWayland() {
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) {
        return std::nullopt;
    }
    const QString named = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString notSet = QStringLiteral("WAYLAND_DISPLAY is not set");
    const QString name = named.isEmpty() ? QStringLiteral("wayland-0") : named;
    QString path = name;
    if (!QDir::isAbsolutePath(name)) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            return named.isEmpty() ? notSet
                                   : QStringLiteral(
                                         "WAYLAND_DISPLAY names %1 in XDG_RUNTIME_DIR, "
                                         "which is not set")
                                         .arg(Quoted(name));
        }
        path = runtime + u'/' + name;
    }
    if (Accepts(path)) {
        return std::nullopt;
    }
    return named.isEmpty() ? notSet
                           : QStringLiteral(
                                 "cannot connect to the Wayland display %1 named by "
                                 "WAYLAND_DISPLAY")
                                 .arg(Quoted(name));
}

}  // namespace

DisplayCheck::DisplayCheck() {
    const std::vector<Platform> platforms = PlatformsTried();
    const QStringList available = AvailablePlatforms();
    const QString choice = QStringLiteral("one of ") + available.join(u", ");
    QStringList reasons;
    for (const Platform& platform : platforms) {
        std::optional<QString> reason;
        if (!available.contains(platform.name)) {
            reason = platform.named ? QStringLiteral(
                                          "QT_QPA_PLATFORM names %1, which is none of the "
                                          "platforms here; set it to %2")
                                          .arg(Quoted(platform.name), choice)
                                    : QStringLiteral(
                                          "Qt's platform %1 is not installed; set "
                                          "QT_QPA_PLATFORM to %2")
                                          .arg(Quoted(platform.name), choice);
        } else if (platform.name == u"xcb") {
            reason = WhyNoX(!platform.named && platforms.size() == 1, connection_);
        } else if (platform.name.startsWith(u"wayland")) {
            reason = WhyNoWayland();
        }
        // Other platforms (offscreen, eglfs, vnc, ...) are Qt's to judge.
        if (!reason) {
            return;
        }
        reasons.append(*reason);
    }
    if (reasons.isEmpty()) {
        reasons.append(QStringLiteral("QT_QPA_PLATFORM names no platform; set it to ") + choice);
    }
    missing_ =
        (QStringLiteral("no display to show the window on: ") + reasons.join(u"; ")).toStdString();
}

DisplayCheck::~DisplayCheck() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}
