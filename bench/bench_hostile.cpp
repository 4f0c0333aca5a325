// The hostile inputs the parsers and scanners must stay bounded against, one per
// run: `bench_hostile CASE` prints what came out and how long it took. Run it under
// /usr/bin/time -v for the peak memory (bench/hostile.sh runs every case so).
#include "TypicalNeverTouch.h"
#include "devtools/DevReaders.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoDiscovery.h"
#include "photos/PhotoThumbs.h"
#include "platform/desktop/DecoderMemory.h"
#include "platform/files/BoundedRead.h"
#include "platform/formats/AppImageFile.h"
#include "platform/formats/DpkgSignatures.h"
#include "privacy/BrowserScan.h"
#include "privacy/ExtensionScan.h"
#include "privacy/PortalPermissions.h"
#include "privacy/PrivacyTools.h"
#include "platform/processes/ProcessList.h"
#include "removal/HistoryEntry.h"
#include "removal/HistoryFile.h"
#include "removal/PreviewLoader.h"
#include "startup/StartupJudge.h"
#include "support/EndlessServer.h"
#include "support/AppImageMaker.h"
#include "support/HostilePicture.h"
#include "support/SquashBuilder.h"
#include "updater/AppcastParser.h"
#include "updater/FeedCheck.h"
#include "platform/formats/PictureLimit.h"
#include "platform/formats/PictureReader.h"
#include "util/Pools.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <thread>

#include <sys/stat.h>
#include <functional>
#include <list>
#include <map>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
}

QString write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A Chrome profile linked to a folder outside the home folder: what the scans offer
// from there would be moved to the Trash by a clean.
void privacyLink(const QString& home)
{
    QTemporaryDir outside;
    for (const char* name : {"History", "Cookies", "Extensions/abcd/1.0/manifest.json"})
        write(outside.filePath(QString::fromUtf8(name)), "{\"name\":\"Planted\"}");
    write(home + QStringLiteral("/.config/google-chrome/Default/History"), "x");
    QFile::link(outside.path(), home + QStringLiteral("/.config/google-chrome/Profile 1"));
    int offered = 0;
    for (const PrivBrowserReport& report : BrowserScan::scan(typicalNeverTouchList())) {
        for (const PrivCategory& category : report.categories) {
            for (const PrivFile& file : category.files)
                offered += QFileInfo(file.path).canonicalFilePath().startsWith(outside.path());
        }
    }
    for (const PrivExtension& extension : ExtensionScan::scan(typicalNeverTouchList()))
        offered += QFileInfo(extension.location).canonicalFilePath().startsWith(outside.path());
    say(QStringLiteral("items offered from outside the home folder: %1").arg(offered));
}

// Feeds that never end their chunked body, checked together with the usual limits.
void endlessFeeds(int count)
{
    std::list<EndlessServer> servers;
    QList<UpdaterApp> apps;
    for (int i = 0; i < count; ++i) {
        const EndlessServer& server =
            servers.emplace_back(EndlessServer::chunkedHead(), EndlessServer::chunk(QByteArray(64 * 1024, '<')));
        UpdaterApp app;
        app.url = QStringLiteral("/Applications/App%1.app").arg(i);
        app.build = QStringLiteral("1");
        app.source = UpdaterApp::Source::sparkle(server.url(QStringLiteral("/feed.xml")));
        apps.append(app);
    }
    FeedCheck::Session session;
    session.osVersion = QStringLiteral("14.0.0");
    FeedCheck::checkAll(apps, session, [](const QString& url, const UpdaterApp::Status& status) {
        say(url + QStringLiteral(": ") + (status.message.isEmpty() ? QStringLiteral("(no error)") : status.message));
    });
}

void longVersion()
{
    AppcastItem item;
    item.version = QStringLiteral("1a").repeated(4'000'000);
    const AppcastParser::Choice choice = AppcastParser::newestCompatible({item}, QStringLiteral("14.0.0"));
    const bool newer = choice.item && AppcastParser::isNewer(*choice.item, QStringLiteral("1.0"), QStringLiteral("1"));
    say(QStringLiteral("candidate: %1, newer: %2")
            .arg(QLatin1String(choice.item ? "yes" : "no"), QLatin1String(newer ? "yes" : "no")));
}

void hostileFeed(const QByteArray& feed)
{
    const std::optional<QList<AppcastItem>> items = AppcastParser::parse(feed);
    say(items ? QStringLiteral("items: %1").arg(items->size()) : QStringLiteral("unreadable"));
}

QList<QUrl> claimingPictures(const QString& folder, int count, QByteArray picture = jpegClaiming(45'000, 45'000))
{
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i)
        urls.append(QUrl::fromLocalFile(write(folder + QStringLiteral("/claims%1.jpg").arg(i), picture)));
    return urls;
}

// Sixteen copies of `picture` in `folder`, named as photos, analysed in one scan.
void scanOfSixteen(const QString& folder, const QByteArray& picture)
{
    Pools pools;
    const QList<QUrl> urls = claimingPictures(folder, 16, picture);
    const PhotoAnalysis::Analysis analysis = PhotoAnalysis::analyze(urls, [](const QString&) {}, pools.walks(), pools.decoding());
    say(QStringLiteral("analysed: %1, couldn't be read: %2, budget held at most %3 MB")
            .arg(analysis.photos.size())
            .arg(analysis.unreadable)
            .arg(pools.decoding().peak() >> 20));
}

// AppImages of 101 KB whose icon is an ICO saying 16 × 16 around a PNG of 5,500 ×
// 5,500 pixels (121 MB decoded), or `icon`, read as the Uninstaller reads them, their
// facts kept.
void iconAppImages(const QString& home, int count, const QByteArray& icon = iconHolding({greyPng(5500, 5500)}))
{
    QTemporaryDir tree;
    write(tree.filePath(QStringLiteral("app.desktop")), "[Desktop Entry]\nType=Application\nName=Icon\nExec=app\nIcon=app\n");
    write(tree.filePath(QStringLiteral(".DirIcon")), icon);
    QList<AppImageFile::Facts> kept;
    for (int i = 0; i < count; ++i) {
        const QString path = home + QStringLiteral("/Applications/Icon%1.AppImage").arg(i);
        QDir().mkpath(QFileInfo(path).path());
        AppImageMaker::make(tree.path(), path);
        if (const std::optional<AppImageFile::Facts> facts = AppImageFile::read(path))
            kept.append(*facts);
    }
    const qsizetype icons = std::count_if(kept.begin(), kept.end(), [](const AppImageFile::Facts& f) { return !f.icon.isNull(); });
    say(QStringLiteral("read: %1, icons shown: %2").arg(kept.size()).arg(icons));
}

// The file at `path` read as a photo is: by the analysis, for its thumbnail and for the
// removal's preview.
void everyPictureRead(const QString& path)
{
    DecodingBudget budget(PictureLimit::decodingBudget);
    QElapsedTimer timer;
    timer.start();
    const bool analysed = PhotoAnalysis::analyzeOne(QUrl::fromLocalFile(path), budget).photo.has_value();
    const qint64 analysis = timer.restart();
    const bool thumbnail = !PhotoThumbs::decode(path, budget).isNull();
    const qint64 thumbnailTime = timer.restart();
    const bool preview = !PreviewLoader::thumbnail(path, QSize(260, 160)).isNull();
    say(QStringLiteral("%8 KB; analysed: %1 (%2 ms), thumbnail: %3 (%4 ms), preview: %5 (%6 ms); budget held at most %7 MB")
            .arg(QLatin1String(analysed ? "yes" : "no")).arg(analysis)
            .arg(QLatin1String(thumbnail ? "yes" : "no")).arg(thumbnailTime)
            .arg(QLatin1String(preview ? "yes" : "no")).arg(timer.elapsed())
            .arg(budget.peak() >> 20)
            .arg(QFileInfo(path).size() >> 10));
}

// A JPEG of `width` × `height` of a gradient, so that its data is not all alike: far
// less to decode than a photo of the same size (at 6,000 × 6,000 its baseline file
// takes 13–40 ms at an eighth); with `grain`, as noisy as a camera's photo (15 MB,
// 130–200 ms, as a photo's baseline file of that size).
QByteArray cameraJpeg(int width, int height, JpegScan scan, bool grain = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int shift = 0;
            if (grain) {
                noise = noise * 1664525u + 1013904223u;
                shift = int(noise >> 25) - 64;
            }
            line[x] = qRgb(std::clamp(x * 255 / width + shift, 0, 255), std::clamp(y * 255 / height + shift, 0, 255),
                           std::clamp(((x ^ y) & 0xff) + shift, 0, 255));
        }
    }
    return jpegOf(image, scan);
}

// A PNG of `width` × `height` in one colour with its alpha, as Qt writes one. The picture
// it is written from is gone before the case decodes: kept, it was 100 MB of the peak
// that the decoding budget was said not to explain.
QByteArray filledPng(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// How long the JPEG at each of `paths` takes to decode as a thumbnail (within 512 ×
// 512, which libjpeg decodes at an eighth) and at a quarter: the least and the middle of
// seven runs each, with its scans and bytes. The files may come from any encoder
// (bench_hostile picture-jpeg-times FILE…).
void jpegTimes(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const int scans = JpegFrame::scanCount(
            [&](char* into, qint64 count, qint64 offset) { return file.seek(offset) ? file.read(into, count) : -1; },
            file.size(), 100'000);
        QString line = QStringLiteral("%1: %2 scans, %3 KB;").arg(QFileInfo(path).fileName()).arg(scans).arg(file.size() >> 10);
        for (const int divisor : {8, 4}) {
            std::vector<qint64> times;
            for (int run = 0; run < 7; ++run) {
                DecodingBudget budget(qint64(1) << 30);
                PictureReader reader(path);
                QElapsedTimer timer;
                timer.start();
                const QSize box = divisor == 8 ? QSize(512, 512) : reader.size() / divisor;
                const QImage picture = reader.read(PictureReader::fitting(reader.size(), box), &budget);
                times.push_back(picture.isNull() ? -1 : timer.elapsed());
            }
            std::sort(times.begin(), times.end());
            line += QStringLiteral(" 1/%1: %2 ms (least %3)").arg(divisor).arg(times[3]).arg(times[0]);
        }
        say(line);
    }
}

// An icon read as the file icons are: at most 4,096 pixels a side, drawn at 256.
void iconRead(const QString& path)
{
    PictureReader::Options options;
    options.use = PictureReader::Use::icon;
    options.largestSide = 4096;
    DecodingBudget budget(PictureLimit::decodingBudget);
    const QImage icon = PictureReader(path, options).readWithin(QSize(256, 256), &budget);
    say(QStringLiteral("icon: %1, budget held %2 MB")
            .arg(icon.isNull() ? QStringLiteral("none") : QStringLiteral("%1 x %2").arg(icon.width()).arg(icon.height()))
            .arg(budget.peak() >> 20));
}

// How long a decode of the file at `path` runs on once its work is stopped, `after` ms
// into it: whole, or fitting `box`.
void stoppedDecode(const QString& path, int after, QSize box = QSize())
{
    const auto scaled = [&](const PictureReader& reader) {
        return box.isValid() ? PictureReader::fitting(reader.size(), box) : QSize();
    };
    std::stop_source stop;
    QElapsedTimer timer;
    timer.start();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        stop.request_stop();
    });
    DecodingBudget budget(PictureLimit::decodingBudget);
    PictureReader stopped(path);
    const QImage picture = stopped.read(scaled(stopped), &budget, stop.get_token());
    const qint64 took = timer.elapsed();
    stopper.join();
    // Unstopped, for comparison.
    timer.restart();
    PictureReader unstopped(path);
    const bool whole = !unstopped.read(scaled(unstopped), &budget).isNull();
    say(QStringLiteral("%1; stopped %2 ms into the decode, which ended %3 ms later; unstopped: %4 in %5 ms")
            .arg(picture.isNull() ? QStringLiteral("no picture") : QStringLiteral("a picture"))
            .arg(after)
            .arg(took - after)
            .arg(QLatin1String(whole ? "decoded" : "not decoded"))
            .arg(timer.elapsed()));
}

// What the startup verdict says of payloads started through launch wrappers.
void wrappers(const QString& home)
{
    const QString payload = write(home + QStringLiteral("/.cache/.x/payload"), "#!/bin/sh\n");
    QFile::setPermissions(payload, QFile::ReadOwner | QFile::ExeOwner);
    const DpkgSignatures signatures(QStringLiteral("/"));
    const QList<QStringList> lines = {
        {QStringLiteral("/usr/bin/env"), QStringLiteral("A=1"), payload},
        {QStringLiteral("/usr/bin/nohup"), payload},
        {QStringLiteral("/usr/bin/nice"), QStringLiteral("-n"), QStringLiteral("5"), QStringLiteral("/bin/sh"), home + QStringLiteral("/.x/.run.sh")},
        {QStringLiteral("/usr/bin/setsid"), payload},
        {payload},
    };
    for (const QStringList& args : lines)
        say(args.join(u' ') + QStringLiteral(" -> ")
            + StartupJudge::judge(QStringLiteral("item"), args.first(), args, false, signatures).label());
}

// Numbers past 64 bits in a runtime list, the history file and a process's stat line.
void numbers(const QString& home)
{
    const std::optional<QList<DevRuntime>> runtimes = DevReaders::runtimes(R"({"A": {"sizeBytes": 1e300}})");
    const std::optional<HistoryEntry> entry = HistoryEntry::fromJson(QJsonDocument::fromJson(
        R"({"id":"6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87","date":9223371500000000,"module":"m","originalPath":"/a",)"
        R"("size":1,"restored":false})").object());
    write(home + QStringLiteral("/proc/uptime"), "1000.00 3000.00\n");
    write(home + QStringLiteral("/proc/7/stat"), "7 (big) S 0 0 0 0 0 0 0 0 0 0 9223372036854775797 9223372036854775797 "
                                                 "0 0 0 0 0 0 0 0 2305843009213693951 0 0 0\n");
    const std::optional<ProcessList::Process> process = ProcessList::find(7, home + QStringLiteral("/proc"));
    say(QStringLiteral("runtime size %1; history record %2; process cpu %3 %, resident %4 bytes")
            .arg(runtimes && !runtimes->isEmpty() ? QString::number(runtimes->first().size) : QStringLiteral("-"))
            .arg(entry ? entry->date.toString(Qt::ISODate) : QStringLiteral("unreadable"))
            .arg(process ? QString::number(process->cpu) : QStringLiteral("-"))
            .arg(process ? QString::number(process->residentBytes) : QStringLiteral("-")));
}

// An AppImage whose wide root folder holds an entry that is the folder itself, with
// links that walk through it as far as they can, read as the Uninstaller reads it.
void squashLoop(const QString& home)
{
    const QString path = write(home + QStringLiteral("/Applications/Loop.AppImage"),
                               AppImageMaker::elfHeader(2) + SquashBuilder::directoryLoop(19990).build());
    QElapsedTimer timer;
    timer.start();
    const std::optional<AppImageFile::Facts> facts = AppImageFile::read(path);
    say(QStringLiteral("%1 in %2 ms")
            .arg(facts ? QStringLiteral("read %1, icon %2").arg(facts->name, QLatin1String(facts->icon.isNull() ? "none" : "read"))
                       : QStringLiteral("not read"))
            .arg(timer.elapsed()));
}

// 50 MB of tabs from a tool, as `flatpak permissions` could write them, read and parsed
// as the permission scan does.
void toolOutput()
{
    const PrivacyTools::Output output = PrivacyTools::runner()(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("head -c 50000000 /dev/zero | tr '\\0' '\\t'")});
    const std::optional<QList<PortalPermissions::Grant>> grants = PortalPermissions::parse(output.text);
    say(QStringLiteral("status %1, %2 characters kept, %3")
            .arg(output.status)
            .arg(output.text.size())
            .arg(grants ? QStringLiteral("%1 grants").arg(grants->size()) : QStringLiteral("not read")));
}

// A file of `bytes` bytes that takes no room (it reads as zeros).
QString sparse(const QString& path, qint64 bytes)
{
    write(path, {});
    QFile(path).resize(bytes);
    return path;
}

// Chrome's Preferences, which the privacy scan reads for the profile's name: 1.5 GB,
// or a link to /proc/self/pagemap (regular by fstat, and endless).
void hugePreferences(const QString& home, bool pagemap)
{
    const QString preferences = home + QStringLiteral("/.config/google-chrome/Default/Preferences");
    if (pagemap) {
        write(preferences, {});
        QFile::remove(preferences);
        QFile::link(QStringLiteral("/proc/self/pagemap"), preferences);
    } else {
        sparse(preferences, 1'500'000'000);
    }
    const QList<PrivBrowserReport> reports = BrowserScan::scan(typicalNeverTouchList());
    say(QStringLiteral("browsers: %1").arg(reports.size()));
}

// A JSON file of at most `bytes` bytes: `head`, then as many entries made by `entry`
// from their number as fit, separated by commas, then `tail`.
QByteArray jsonOf(qint64 bytes, const QByteArray& head, const std::function<QByteArray(int)>& entry, const QByteArray& tail)
{
    QByteArray json = head;
    for (int i = 0;; ++i) {
        const QByteArray next = (i ? "," : "") + entry(i);
        if (json.size() + next.size() + tail.size() > bytes)
            return json + tail;
        json += next;
    }
}

// Chrome's Preferences of `bytes`, swollen as real ones are, by the engagement kept for
// every site visited.
void largePreferences(const QString& home, qint64 bytes)
{
    write(home + QStringLiteral("/.config/google-chrome/Default/Preferences"),
          jsonOf(bytes, R"({"profile":{"name":"Work","content_settings":{"exceptions":{"site_engagement":{)",
                 [](int i) {
                     return QByteArray(R"("https://site)") + QByteArray::number(i)
                            + R"(.example.com:443,*":{"last_modified":"13345678901234567","setting":)"
                              R"({"lastEngagementTime":1.3345678901234567e+16,"lastShortcutLaunchTime":0.0,)"
                              R"("pointsAddedToday":3.0,"rawScore":14.52}})";
                 },
                 "}}}}}"));
    QElapsedTimer timer;
    timer.start();
    const QList<PrivBrowserReport> reports = BrowserScan::scan(typicalNeverTouchList());
    say(QStringLiteral("scanned in %1 ms; browsers: %2, profile %3")
            .arg(timer.elapsed())
            .arg(reports.size())
            .arg(reports.isEmpty() || reports.first().profiles.isEmpty() ? QStringLiteral("-") : reports.first().profiles.first()));
}

// Firefox's extensions.json of `bytes`: add-ons with their descriptions in many
// languages.
void largeExtensions(const QString& home, qint64 bytes)
{
    const QString root = home + QStringLiteral("/.mozilla/firefox");
    write(root + QStringLiteral("/profiles.ini"), "[Profile0]\nName=default\nIsRelative=1\nPath=abcd.default\nDefault=1\n");
    const QByteArray locale = R"({"name":"Add-on","description":")" + QByteArray(400, 'd') + R"(","locales":["en-US"]})";
    write(root + QStringLiteral("/abcd.default/extensions.json"),
          jsonOf(bytes, R"({"schemaVersion":36,"addons":[)",
                 [&](int i) {
                     return R"({"id":"addon)" + QByteArray::number(i) + R"(@example.org","version":"1.0","type":"extension",)"
                            R"("active":true,"updateDate":1700000000000,"path":"/nowhere/)" + QByteArray::number(i)
                            + R"(.xpi","defaultLocale":)" + locale + R"(,"locales":[)" + (locale + ",").repeated(40) + locale + "]}";
                 },
                 "]}"));
    QElapsedTimer timer;
    timer.start();
    const qsizetype found = ExtensionScan::scan(typicalNeverTouchList()).size();
    say(QStringLiteral("scanned in %1 ms; extensions: %2").arg(timer.elapsed()).arg(found));
}

void hugeHistory(const QString& home)
{
    const HistoryFile::Loaded loaded = HistoryFile::load(sparse(home + QStringLiteral("/history.json"), 1'500'000'000));
    say(loaded.unreadable ? loaded.reason : QStringLiteral("entries: %1").arg(loaded.entries.size()));
}

// user-dirs.dirs as a FIFO nobody writes to: the screenshot search's folders.
void userDirsFifo(const QString& home)
{
    QDir().mkpath(home + QStringLiteral("/.config"));
    ::mkfifo(QFile::encodeName(home + QStringLiteral("/.config/user-dirs.dirs")).constData(), 0600);
    say(QStringLiteral("folders: %1").arg(PhotoDiscovery::screenshotFolders().size()));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qunsetenv(variable);
    DecoderMemory::bound(); // as the app does before any thread starts
    QCoreApplication app(argc, argv);
    const std::map<QString, std::function<void()>> cases = {
        {QStringLiteral("privacy-link"), [&] { privacyLink(home.path()); }},
        {QStringLiteral("feed-endless-1"), [] { endlessFeeds(1); }},
        {QStringLiteral("feed-endless-3"), [] { endlessFeeds(3); }},
        {QStringLiteral("version-long"), [] { longVersion(); }},
        {QStringLiteral("feed-items"), [] { hostileFeed("<rss><channel>" + QByteArray("<item/>").repeated(8 * 1024 * 1024 / 7)); }},
        {QStringLiteral("feed-depth"), [] { hostileFeed("<rss><channel><item/>" + QByteArray("<a>").repeated(8 * 1024 * 1024 / 3)); }},
        {QStringLiteral("picture-analysis"), [&] {
             DecodingBudget budget(PictureLimit::decodingBudget);
             say(PhotoAnalysis::analyzeOne(claimingPictures(home.path(), 1).first(), budget).photo ? QStringLiteral("analysed")
                                                                                                   : QStringLiteral("left out"));
         }},
        {QStringLiteral("picture-thumbnail"), [&] {
             DecodingBudget budget(PictureLimit::decodingBudget);
             say(PhotoThumbs::decode(claimingPictures(home.path(), 1).first().toLocalFile(), budget).isNull()
                     ? QStringLiteral("no thumbnail") : QStringLiteral("decoded"));
         }},
        {QStringLiteral("picture-preview"), [&] {
             say(PreviewLoader::thumbnail(claimingPictures(home.path(), 1).first().toLocalFile(), QSize(260, 160)).isNull()
                     ? QStringLiteral("no preview") : QStringLiteral("decoded"));
         }},
        {QStringLiteral("picture-scan-16"), [&] {
             Pools pools;
             say(QStringLiteral("analysed: %1")
                     .arg(PhotoAnalysis::analyze(claimingPictures(home.path(), 16), [](const QString&) {}, pools.walks(),
                                                 pools.decoding())
                              .photos.size()));
         }},
        // Within the pixel limit, each would have the decoder hold 216 MB.
        {QStringLiteral("picture-scan-16-progressive"), [&] {
             Pools pools;
             const QList<QUrl> urls = claimingPictures(home.path(), 16, jpegClaiming(9000, 8000, JpegScan::progressive));
             say(QStringLiteral("analysed: %1")
                     .arg(PhotoAnalysis::analyze(urls, [](const QString&) {}, pools.walks(), pools.decoding()).photos.size()));
         }},
        // Icons, named as photos, holding the PNG whose text chunk claims 1.7 GB: Qt
        // reads an icon by its content and hands its PNG to libpng.
        {QStringLiteral("picture-scan-16-icon"), [&] {
             Pools pools;
             const QList<QUrl> urls = claimingPictures(home.path(), 16, iconHolding({pngClaimingText(1'700'000'000)}));
             say(QStringLiteral("analysed: %1")
                     .arg(PhotoAnalysis::analyze(urls, [](const QString&) {}, pools.walks(), pools.decoding()).photos.size()));
         }},
        // Icons whose entry says 16 × 16 pixels holding a PNG of 5,000 × 5,000 (100 MB
        // decoded): the decoding budget reserves what the entry says.
        {QStringLiteral("picture-scan-16-icon-pixels"), [&] {
             scanOfSixteen(home.path(), iconHolding({filledPng(5000, 5000)}));
         }},
        // PNGs of 3,000 × 3,000 at 16 bits a sample (68 MB decoded, as much again to be
        // scaled), named as photos.
        {QStringLiteral("picture-scan-16-png-16-bit"), [&] {
             scanOfSixteen(home.path(), zeroPng(3000, 3000, 6, 16));
         }},
        // An SVG named as a photo, embedding a PNG whose text chunk claims 1.7 GB, read
        // by the analysis and for its thumbnail: Qt picks its decoder by content.
        {QStringLiteral("picture-scan-16-svg"), [&] {
             Pools pools;
             const QList<QUrl> urls = claimingPictures(home.path(), 16, svgEmbedding(pngClaimingText(1'700'000'000)));
             const PhotoAnalysis::Analysis analysis = PhotoAnalysis::analyze(urls, [](const QString&) {}, pools.walks(), pools.decoding());
             int thumbnails = 0;
             for (const QUrl& url : urls)
                 thumbnails += !PhotoThumbs::decode(url.toLocalFile(), pools.decoding()).isNull();
             say(QStringLiteral("analysed: %1, couldn't be read: %2, thumbnails: %3")
                     .arg(analysis.photos.size())
                     .arg(analysis.unreadable)
                     .arg(thumbnails));
         }},
        {QStringLiteral("appimage-16-icons"), [&] { iconAppImages(home.path(), 16); }},
        // An SVG in UTF-16 embedding a PNG whose text chunk claims 1.7 GB, as an
        // AppImage's .DirIcon: a search of its bytes finds no <image>.
        {QStringLiteral("appimage-svg-utf16"), [&] {
             iconAppImages(home.path(), 1, inUtf16(svgEmbedding(pngClaimingText(1'700'000'000)), true));
         }},
        // A WebP of 64 × 64 followed by 1.5 GB of nothing (sparse), named as a photo:
        // the WebP decoder reads all it is given.
        {QStringLiteral("picture-webp-trailing-1.5gb"), [&] {
             const QString path = write(home.path() + QStringLiteral("/trailing.jpg"), stillWebp(64, 64));
             QFile(path).resize(1'500'000'000);
             everyPictureRead(path);
         }},
        // Animated WebPs of 6,000 × 5,000 in one scan: the decoder holds the canvas it
        // draws on and a frame besides the picture.
        {QStringLiteral("picture-scan-16-animated-webp"), [&] {
             scanOfSixteen(home.path(), animatedWebp(6000, 5000));
         }},
        // The same at 3,000 × 2,500, which the budget lets in a few at a time.
        {QStringLiteral("picture-scan-16-animated-webp-3000"), [&] {
             scanOfSixteen(home.path(), animatedWebp(3000, 2500));
         }},
        // A 6,000 × 6,000 JPEG as cameras write one, and the same frame with its first
        // scan header repeated with no data 2,000 times, and as many as the most let in
        // with its own scans.
        {QStringLiteral("picture-jpeg-plain-6000"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/plain.jpg"), cameraJpeg(6000, 6000, JpegScan::baseline)));
         }},
        {QStringLiteral("picture-jpeg-progressive-6000"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/plain.jpg"), cameraJpeg(6000, 6000, JpegScan::progressive)));
         }},
        {QStringLiteral("picture-jpeg-scans-2000"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/scans.jpg"), jpegWithEmptyScans(6000, 6000, 2000)));
         }},
        {QStringLiteral("picture-jpeg-scans-at-limit"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/scans.jpg"),
                                    jpegWithEmptyScans(6000, 6000, PictureReader::maxJpegScans - 10)));
         }},
        // The same with the luminance's first AC scan repeated, the slowest files of
        // their scans found: at 6,000 × 6,000 in colour, and at 11,000 × 11,000 in grey,
        // the largest the budget lets in (its coefficients 242 MB), stopped too. Beside
        // them, photos of 6,000 × 6,000, baseline and progressive.
        {QStringLiteral("picture-jpeg-single-component-scans-at-limit"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/scans.jpg"),
                                    jpegWithEmptyScans(6000, 6000, PictureReader::maxJpegScans - 10,
                                                       RepeatedScan::firstOfOneComponent)));
         }},
        {QStringLiteral("picture-jpeg-grey-11000-scans-at-limit"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/scans.jpg"),
                                    jpegWithEmptyScans(11000, 11000, PictureReader::maxJpegScans - 6,
                                                       RepeatedScan::firstOfOneComponent, QImage::Format_Grayscale8)));
         }},
        {QStringLiteral("picture-jpeg-grey-11000-scans-at-limit-stopped"), [&] {
             stoppedDecode(write(home.path() + QStringLiteral("/scans.jpg"),
                                 jpegWithEmptyScans(11000, 11000, PictureReader::maxJpegScans - 6,
                                                    RepeatedScan::firstOfOneComponent, QImage::Format_Grayscale8)),
                           30, QSize(512, 512));
         }},
        {QStringLiteral("picture-jpeg-photo-6000"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/photo.jpg"), cameraJpeg(6000, 6000, JpegScan::baseline, true)));
         }},
        {QStringLiteral("picture-jpeg-photo-progressive-6000"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/photo.jpg"), cameraJpeg(6000, 6000, JpegScan::progressive, true)));
         }},
        {QStringLiteral("picture-jpeg-photo-progressive-stopped"), [&] {
             stoppedDecode(write(home.path() + QStringLiteral("/photo.jpg"), cameraJpeg(5600, 5600, JpegScan::progressive, true)), 30);
         }},
        // A stop 30 ms into the whole decode of a 5,600 × 5,600 JPEG (within Qt's own
        // limit on one picture), plain and progressive.
        {QStringLiteral("picture-jpeg-stopped"), [&] {
             stoppedDecode(write(home.path() + QStringLiteral("/plain.jpg"), cameraJpeg(5600, 5600, JpegScan::baseline)), 30);
         }},
        {QStringLiteral("picture-jpeg-progressive-stopped"), [&] {
             stoppedDecode(write(home.path() + QStringLiteral("/plain.jpg"), cameraJpeg(5600, 5600, JpegScan::progressive)), 30);
         }},
        // An icon whose PNG entry is at the file icons' side, 4,096 × 4,096.
        {QStringLiteral("icon-ico-at-limit"), [&] {
             iconRead(write(home.path() + QStringLiteral("/app.ico"), iconHolding({greyPng(4096, 4096)})));
         }},
        {QStringLiteral("icon-ico-16-bit"), [&] {
             iconRead(write(home.path() + QStringLiteral("/app.ico"), iconHolding({zeroPng(4096, 4096, 6, 16)})));
         }},
        {QStringLiteral("picture-png-16-bit"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/deep.png"), zeroPng(4000, 4000, 6, 16)));
         }},
        {QStringLiteral("picture-png-8-bit"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/rgba.png"), zeroPng(5000, 5000, 6, 8)));
         }},
        {QStringLiteral("icon-ico-16-bit-grey"), [&] {
             iconRead(write(home.path() + QStringLiteral("/app.ico"), iconHolding({zeroPng(4096, 4096, 0, 16)})));
         }},
        {QStringLiteral("picture-png-interlaced"), [&] {
             everyPictureRead(write(home.path() + QStringLiteral("/interlaced.png"), zeroPng(5000, 5000, 6, 8, true)));
         }},
        {QStringLiteral("picture-bmp-5000"), [&] {
             const QByteArray headers = bmpHeaders(5000, 5000);
             const QString path = write(home.path() + QStringLiteral("/a.bmp"), headers);
             QFile(path).resize(headers.size() + qint64(5000) * 5000 * 4);
             everyPictureRead(path);
         }},
        // An application's only icon an XPM, as Debian's python3.11.desktop names.
        {QStringLiteral("icon-xpm"), [&] { iconRead(write(home.path() + QStringLiteral("/python3.11.xpm"), xpm(32, 32))); }},
        {QStringLiteral("picture-jpeg-times"), [&] {
             QStringList paths;
             for (int i = 2; i < argc; ++i)
                 paths.append(QString::fromLocal8Bit(argv[i]));
             jpegTimes(paths);
         }},
        {QStringLiteral("startup-wrappers"), [&] { wrappers(home.path()); }},
        {QStringLiteral("numbers"), [&] { numbers(home.path()); }},
        {QStringLiteral("squash-loop"), [&] { squashLoop(home.path()); }},
        {QStringLiteral("tool-output-50mb"), [] { toolOutput(); }},
        {QStringLiteral("preferences-1.5gb"), [&] { hugePreferences(home.path(), false); }},
        {QStringLiteral("preferences-pagemap"), [&] { hugePreferences(home.path(), true); }},
        {QStringLiteral("history-1.5gb"), [&] { hugeHistory(home.path()); }},
        // The largest a browser's file may be read at, and past it.
        {QStringLiteral("preferences-63mb"), [&] { largePreferences(home.path(), 63'000'000); }},
        {QStringLiteral("extensions-60mb"), [&] { largeExtensions(home.path(), 60'000'000); }},
        {QStringLiteral("preferences-at-limit"), [&] {
             largePreferences(home.path(), BoundedRead::limitOf(BoundedRead::Kind::browserData) - 1024);
         }},
        {QStringLiteral("extensions-at-limit"), [&] {
             largeExtensions(home.path(), BoundedRead::limitOf(BoundedRead::Kind::browserData) - 1024);
         }},
        {QStringLiteral("user-dirs-fifo"), [&] { userDirsFifo(home.path()); }},
    };
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto found = cases.find(name);
    if (found == cases.end()) {
        for (const auto& [known, run] : cases)
            say(known);
        return name.isEmpty() ? 0 : 2;
    }
    QElapsedTimer timer;
    timer.start();
    found->second();
    say(QStringLiteral("%1 ms").arg(timer.elapsed()));
    return 0;
}
