/*
 * Drives SimilarPhotosModel through scans, regrouping, ticking and removal using fake services.
 * services turns a list of file names into URLs under the chosen root, analyses each through
 * fakeAnalysis, returns the given screenshots and pins now. review records each RemovalPlan in
 * plans and answers with a ready future. scanned starts a scan and waits for the results phase;
 * groupNames reads the groups back as comma-joined file names. Tests that need timing replace
 * verify to decide what a detail check returns and when. PhotoPlanTest checks, on real files, that
 * a planned copy's check fails once its keeper changed or is gone.
 */
#include "PhotoFixture.h"

#include "photos/KeptPictures.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoDiscovery.h"
#include "photos/PhotoPlan.h"
#include "photos/SimilarPhotosModel.h"
#include "support/QtPrinters.h"
#include "support/TestDir.h"
#include "support/Wait.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// A fixed clock, handed to the model through services, so photo and screenshot ages are exact.
const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));

// Photos whose vector is named in their file name: "a-0.30.jpg" lies at (0.30, 0);
// "bad" ones cannot be read, "flat" ones hold nothing to compare. Analysed for
// their detail too, a small grey picture.
PhotoAnalysis::Outcome fakeAnalysis(const QUrl& url, DecodingBudget&, std::stop_token, bool withDetail)
{
    const QString name = url.fileName();
    // No photo with the second value true: the model counts this file as unreadable.
    if (name.startsWith(QStringLiteral("bad")))
        return {std::nullopt, true};
    // An empty outcome, neither a photo nor unreadable, so the file is counted nowhere.
    if (name.startsWith(QStringLiteral("flat")))
        return {};
    AnalyzedPhoto photo;
    photo.item.url = url;
    // Size follows the name's length: big-0.0.jpg is 1011 bytes, a-0.3.jpg is 1009.
    photo.item.size = 1000 + name.size();
    // big photos are four times as wide, so they win the keeper choice on resolution.
    photo.item.width = name.startsWith(QStringLiteral("big")) ? 400 : 100;
    photo.item.height = 100;
    photo.item.date = now.addDays(-1);
    // The text between the first '-' and ".jpg" is x: "a-0.30.jpg" gives "0.30.jpg", then "0.30",
    // so the photo lies at (0.30, 0).
    photo.vector = {name.section(u'-', 1).section(QStringLiteral(".jpg"), 0, 0).toFloat(), 0.0f};
    QImage detail;
    if (withDetail) {
        // An 8×6 mid-grey detail, made only when detail is asked for.
        detail = QImage(8, 6, QImage::Format_Grayscale8);
        detail.fill(128);
    }
    return {photo, false, detail};
}

// A 500-byte screenshot on the Desktop, daysOld days before now. Fractions count: 29.9 days is
// 2,583,360 s.
ScreenshotItem shot(const QString& name, double daysOld)
{
    return {QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/") + name), 500,
            now.addSecs(-qint64(daysOld * 86'400))};
}

class SimilarPhotosModelTest : public testing::Test
{
protected:
    SimilarPhotosModel::Services services(QStringList files, QList<ScreenshotItem> shots = {})
    {
        return {
            .findImages = [files](const QString& root, const PhotoAnalysis::Progress&, std::stop_token) {
                QList<QUrl> urls;
                for (const QString& file : files)
                    urls.append(QUrl::fromLocalFile(root + u'/' + file));
                return urls;
            },
            .analyzeOne = &fakeAnalysis,
            .verify = {}, // made-up prints of no real pictures: the print alone groups
            .findScreenshots = [shots](std::stop_token) { return shots; },
            .now = [] { return now; },
        };
    }

    // A review that records the plan and answers with `answer`.
    ReviewStep review(std::function<std::optional<RemovalOutcome>(const RemovalPlan&)> answer)
    {
        // Captures this, so every plan lands in plans. The answer alone decides what the review
        // removed.
        return [this, answer](const RemovalPlan& plan) {
            plans.append(plan);
            // A ready future, so the model gets the answer without waiting.
            return QtFuture::makeReadyFuture(answer(plan));
        };
    }

    static void scanned(SimilarPhotosModel& model)
    {
        model.scan();
        // Processes events for up to kPatienceMs until the model shows its results.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.phase() == SimilarPhotosModel::Phase::results; }, kPatienceMs));
    }

    static QStringList groupNames(const SimilarPhotosModel& model)
    {
        QStringList list;
        for (const PhotoGroup& group : model.groups()) {
            QStringList items;
            for (const PhotoItem& item : group.items)
                items.append(item.url.fileName());
            list.append(items.join(u','));
        }
        return list;
    }

    // Every plan handed to review, in order. Each test gets a new fixture, so it starts empty.
    QList<RemovalPlan> plans;
};

TEST_F(SimilarPhotosModelTest, StartsInTheIntroWithThePicturesFolderAndNormalStrictness)
{
    TestDir home;
    // Makes the temporary directory the home, so the default root is its Pictures folder.
    home.becomeHome();
    Pools pools;
    SimilarPhotosModel model(pools, review({}), services({}));
    EXPECT_EQ(model.phase(), SimilarPhotosModel::Phase::intro);
    EXPECT_EQ(model.root(), home.path(QStringLiteral("Pictures")));
    EXPECT_EQ(model.strictness(), Strictness::normal);
    EXPECT_EQ(model.minAgeDays(), 30);
    EXPECT_EQ(model.tab(), SimilarPhotosModel::PhotoTab::similar);
}

// Discovery and analysis report through the status line, in order.
TEST_F(SimilarPhotosModelTest, AScanReportsEachStepAndEndsInTheResults)
{
    TestDir dir;
    // 450 files of 16,384 bytes named p<i>-<10i>.jpg. Each lies 10 apart from the next, so no
    // groups form.
    for (int i = 0; i < 450; ++i)
        dir.createFile(QStringLiteral("p%1-%2.jpg").arg(i).arg(i * 10), 16'384);
    Pools pools;
    SimilarPhotosModel::Services fake = services({});
    // Real discovery walks the folder, so the "Found …" texts come from it.
    fake.findImages = [&pools](const QString& root, const PhotoAnalysis::Progress& progress, std::stop_token stop) {
        return PhotoDiscovery::findImages(root, progress, testSettings().exclusions, pools.walks(), std::move(stop));
    };
    SimilarPhotosModel model(pools, review({}), fake);
    model.setRoot(dir.path());
    QStringList texts;
    QObject::connect(&model, &SimilarPhotosModel::statusChanged, [&] { texts.append(model.status()); });
    scanned(model);
    ASSERT_GE(texts.size(), 6);
    // Discovery reports at 200 and 400 photos found, and analysis first reports at 5 of 450.
    EXPECT_EQ(texts.mid(0, 3), (QStringList{QStringLiteral("Looking for photos…"), QStringLiteral("Found 200 photos…"),
                                            QStringLiteral("Found 400 photos…")}));
    EXPECT_EQ(texts[3], QStringLiteral("Analyzing 5 of 450"));
    EXPECT_EQ(texts.mid(texts.size() - 3), (QStringList{QStringLiteral("Analyzing 450 of 450"),
                                                        QStringLiteral("Finding old screenshots…"),
                                                        QStringLiteral("Grouping similar photos…")}));
    EXPECT_EQ(model.photoCount(), 450);
    EXPECT_TRUE(model.groups().isEmpty());
}

TEST_F(SimilarPhotosModelTest, AStrictnessChangeRegroupsTheAnalysedPhotosAndResetsTheTicks)
{
    Pools pools;
    // big-0.0 and a-0.3 join (0.09 squared). far-5 stays alone, bad-1 is unreadable and flat-2 is
    // counted nowhere.
    SimilarPhotosModel model(pools, review({}), services({QStringLiteral("big-0.0.jpg"), QStringLiteral("a-0.3.jpg"),
                                                   QStringLiteral("far-5.jpg"), QStringLiteral("bad-1.jpg"),
                                                   QStringLiteral("flat-2.jpg")}));
    QSignalSpy regrouped(&model, &SimilarPhotosModel::groupsChanged);
    model.setStrictness(Strictness::strict);
    model.setStrictness(Strictness::normal);
    // Nothing is analysed before a scan, so strictness changes emit no groupsChanged.
    EXPECT_EQ(regrouped.count(), 0) << "nothing analysed yet";

    scanned(model);
    EXPECT_EQ(model.photoCount(), 3);
    EXPECT_EQ(model.unreadableCount(), 1);
    EXPECT_EQ(model.unreadableText(), QStringLiteral("1 picture couldn't be read."));
    EXPECT_EQ(groupNames(model), (QStringList{QStringLiteral("big-0.0.jpg,a-0.3.jpg")}));
    model.deselectAll();
    regrouped.clear();
    // The strictness already shown causes no regroup, so the ticks deselectAll cleared stay
    // cleared.
    model.setStrictness(Strictness::normal);
    EXPECT_EQ(regrouped.count(), 0);

    // Strict parts the pair 0.3 apart and loose rejoins it; the rejoined group starts ticked
    // again.
    model.setStrictness(Strictness::strict);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.groups().isEmpty(); }, kPatienceMs));
    model.setStrictness(Strictness::loose);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.groups().size() == 1; }, kPatienceMs));
    EXPECT_EQ(model.groups()[0].selected.size(), 1) << "every group starts with all but its keeper ticked";
}

// With the detail check, each grouping hands it the strictness shown and the
// verdicts found so far, shows its progress, and groups by the verdicts it returns:
// a strictness changed compares only what the check then lacks. The first is handed
// the grey pictures the analysis kept; once its groups are shown they are let go.
TEST_F(SimilarPhotosModelTest, EachGroupingChecksTheShownStrictnessWithTheVerdictsSoFar)
{
    Pools pools;
    // All three photos lie within 0.2 of each other, so the prints propose every pair.
    SimilarPhotosModel::Services fake = services({QStringLiteral("a-0.0.jpg"), QStringLiteral("b-0.1.jpg"),
                                                  QStringLiteral("c-0.2.jpg")});
    std::mutex calling;
    QList<std::tuple<float, qsizetype, qsizetype>> calls; // threshold, verdicts known, pictures kept
    fake.verify = [&](const QList<AnalyzedPhoto>& photos, PhotoVerdicts known, float threshold,
                      const KeptPictures* kept, const PhotoAnalysis::Progress& progress, std::stop_token) {
        {
            const std::lock_guard lock(calling);
            // -1 records that no kept pictures were passed.
            calls.append({threshold, known.size(), kept ? kept->count() : -1});
        }
        // a and b show the same thing, c another.
        const auto isC = [](const AnalyzedPhoto& photo) { return photo.item.url.fileName().startsWith(u'c'); };
        for (const AnalyzedPhoto& a : photos) {
            for (const AnalyzedPhoto& b : photos) {
                // Records only pairs not yet known, so a call given an earlier call's verdicts
                // adds none.
                if (a.item.url != b.item.url && !known.checked(a.item, b.item))
                    known.record(a.item, b.item, !isC(a) && !isC(b));
            }
        }
        progress(QStringLiteral("Comparing 3 of 3 look-alike pairs"));
        // Returns the verdicts this call grew, with an empty error.
        return PhotoVerification::Checked{known, {}};
    };
    SimilarPhotosModel model(pools, review({}), fake);
    QStringList texts;
    QObject::connect(&model, &SimilarPhotosModel::statusChanged, [&] { texts.append(model.status()); });
    scanned(model);
    EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{QStringLiteral("Grouping similar photos…"),
                                                        QStringLiteral("Comparing 3 of 3 look-alike pairs")}));
    // c is close by print, but its verdicts part it from a and b.
    EXPECT_EQ(groupNames(model), (QStringList{QStringLiteral("a-0.0.jpg,b-0.1.jpg")}));

    QSignalSpy regrouped(&model, &SimilarPhotosModel::groupsChanged);
    model.setStrictness(Strictness::loose);
    ASSERT_TRUE(QTest::qWaitFor([&] { return regrouped.count() > 0; }, kPatienceMs));
    EXPECT_EQ(groupNames(model), (QStringList{QStringLiteral("a-0.0.jpg,b-0.1.jpg")}));
    const std::lock_guard lock(calling);
    // First call: normal, no verdicts known, three kept pictures. Second: loose, the three pair
    // verdicts from the first, and no kept pictures, since they were let go once the first groups
    // were shown.
    EXPECT_EQ(calls, (QList<std::tuple<float, qsizetype, qsizetype>>{
                         {Strictnesses::threshold(Strictness::normal), 0, 3},
                         {Strictnesses::threshold(Strictness::loose), 3, -1}}));
}

// Photos removed while a regrouping runs are not listed again when it ends: it
// grouped the photos as they were when it started.
TEST_F(SimilarPhotosModelTest, PhotosRemovedDuringARegroupingStayRemoved)
{
    Pools pools;
    SimilarPhotosModel::Services fake = services({QStringLiteral("a-0.0.jpg"), QStringLiteral("b-0.05.jpg"),
                                                  QStringLiteral("c-0.1.jpg")});
    // checks counts calls to verify; gateOpen holds every call after the first.
    std::atomic<int> checks = 0;
    std::atomic<bool> gateOpen = false;
    fake.verify = [&](const QList<AnalyzedPhoto>& photos, PhotoVerdicts known, float, const KeptPictures*,
                      const PhotoAnalysis::Progress&, std::stop_token) {
        // The scan's call runs through, and each later one spins until the gate opens, holding a
        // regrouping midway.
        if (++checks > 1) {
            while (!gateOpen)
                QThread::msleep(5);
        }
        for (const AnalyzedPhoto& a : photos) {
            for (const AnalyzedPhoto& b : photos) {
                if (a.item.url != b.item.url && !known.checked(a.item, b.item))
                    known.record(a.item, b.item, true);
            }
        }
        return PhotoVerification::Checked{known, {}};
    };
    // The review removes every planned item.
    SimilarPhotosModel model(pools, review([](const RemovalPlan& plan) {
                                 RemovalOutcome outcome;
                                 for (const PlanItem& item : plan.items)
                                     outcome.removed.insert(item.url);
                                 return std::optional(outcome);
                             }),
                             fake);
    scanned(model);
    ASSERT_EQ(model.groups().size(), 1);
    ASSERT_EQ(model.groups()[0].items.size(), 3);

    model.setStrictness(Strictness::loose);
    // Waits until the second check has started and is held at the gate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks == 2; }, kPatienceMs));
    model.reviewAndRemove();
    ASSERT_EQ(plans.size(), 1);
    // The three photos form one group with all but its keeper ticked, so two items are planned.
    ASSERT_EQ(plans[0].items.size(), 2);
    ASSERT_TRUE(model.groups().isEmpty()) << "the removal is shown at once";
    QSignalSpy regrouped(&model, &SimilarPhotosModel::groupsChanged);
    gateOpen = true;
    // The held regrouping grouped all three photos; once released, its result must not bring the
    // removed two back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return regrouped.count() > 0; }, kPatienceMs));
    for (const PlanItem& removed : plans[0].items) {
        for (const PhotoGroup& group : model.groups()) {
            EXPECT_FALSE(group.selected.contains(removed.url)) << removed.url.fileName().toStdString();
            for (const PhotoItem& item : group.items)
                EXPECT_NE(item.url, removed.url) << item.url.fileName().toStdString();
        }
    }
    // The keeper is left alone, and one photo forms no group.
    EXPECT_TRUE(model.groups().isEmpty()) << groupNames(model).join(u' ').toStdString();
}

TEST_F(SimilarPhotosModelTest, TicksAndKeepersChangeAsTheUserSays)
{
    Pools pools;
    SimilarPhotosModel model(pools, review({}), services({QStringLiteral("big-0.0.jpg"), QStringLiteral("a-0.1.jpg"),
                                                   QStringLiteral("b-0.2.jpg")}));
    scanned(model);
    ASSERT_EQ(model.groups().size(), 1);
    // A copy of the group as first shown, to compare the model's later state against.
    const PhotoGroup group = model.groups()[0];
    const QUrl keeper = group.keeper;
    const QUrl other = group.items[1].url;
    EXPECT_EQ(keeper.fileName(), QStringLiteral("big-0.0.jpg"));

    // Toggling the keeper changes nothing.
    model.toggle(group.id, keeper);
    EXPECT_EQ(model.groups()[0].selected, group.selected) << "the keeper is never ticked";
    model.toggle(group.id, other);
    EXPECT_FALSE(model.groups()[0].selected.contains(other));
    model.toggle(group.id, other);
    EXPECT_EQ(model.groups()[0].selected, group.selected);
    // An unknown group id changes nothing for either toggle or makeKeeper.
    model.toggle(QUuid::createUuid(), other);
    model.makeKeeper(QUuid::createUuid(), other);
    EXPECT_EQ(model.groups()[0].selected, group.selected);

    // Making other the keeper ticks the old keeper and unticks other.
    model.makeKeeper(group.id, other);
    EXPECT_EQ(model.groups()[0].keeper, other);
    EXPECT_TRUE(model.groups()[0].selected.contains(keeper));
    EXPECT_FALSE(model.groups()[0].selected.contains(other));
    model.deselectAll();
    EXPECT_EQ(model.similarSelectedCount(), 0);
    // Ticks the two photos besides the new keeper; other, now the keeper, stays unticked.
    model.selectAllButKeepers();
    EXPECT_EQ(model.similarSelectedCount(), 2);
    EXPECT_FALSE(model.groups()[0].selected.contains(other));
}

// A scan ticks screenshots 30 days old or older, whatever age the list shows.
TEST_F(SimilarPhotosModelTest, ScreenshotsAreTickedFromThirtyDaysAndListedByTheChosenAge)
{
    Pools pools;
    // Screenshots aged 10, 29.9, 30 and 95 days.
    SimilarPhotosModel model(pools, review({}), services({}, {shot(QStringLiteral("s10.png"), 10),
                                                       shot(QStringLiteral("s29.png"), 29.9),
                                                       shot(QStringLiteral("s30.png"), 30),
                                                       shot(QStringLiteral("s95.png"), 95)}));
    scanned(model);
    // Only s30 and s95 are at least 30 days old; 29.9 falls short.
    EXPECT_EQ(model.screenshotSelected().size(), 2);
    EXPECT_EQ(model.shownScreenshots().size(), 2);
    model.setTab(SimilarPhotosModel::PhotoTab::screenshots);
    EXPECT_EQ(model.selectedCount(), 2);
    // Two ticked screenshots of 500 bytes each.
    EXPECT_EQ(model.selectedSize(), 1000);
    model.setMinAgeDays(90);
    EXPECT_EQ(model.selectedCount(), 1) << "ticked but hidden screenshots are not counted";
    model.setMinAgeDays(7);
    // All four are shown at 7 days, but showing s10 does not tick it.
    EXPECT_EQ(model.shownScreenshots().size(), 4);
    EXPECT_FALSE(model.screenshotSelected().contains(shot(QStringLiteral("s10.png"), 10).url));
    model.deselectAll();
    EXPECT_EQ(model.screenshotSelected().size(), 2) << "the photo ticks only";
    model.selectShownScreenshots();
    // selectShownScreenshots ticks all four shown.
    EXPECT_EQ(model.selectedCount(), 4);
    model.setTab(SimilarPhotosModel::PhotoTab::similar);
    // The similar tab counts only photo ticks, which deselectAll cleared.
    EXPECT_EQ(model.selectedCount(), 0);
    model.setTab(SimilarPhotosModel::PhotoTab::screenshots);
    model.setMinAgeDays(30);
    model.deselectAllScreenshots();
    EXPECT_TRUE(model.screenshotSelected().isEmpty());
}

TEST_F(SimilarPhotosModelTest, NothingTickedShowsNoReview)
{
    Pools pools;
    SimilarPhotosModel model(pools, review({}), services({}));
    scanned(model);
    // With nothing ticked, the returned future is already finished and review gets no plan.
    EXPECT_TRUE(model.reviewAndRemove().isFinished());
    EXPECT_TRUE(plans.isEmpty());
}

// Screenshots can also be analysed photos: removing them drops them from the
// groups, picks a new keeper and drops groups left with one photo.
TEST_F(SimilarPhotosModelTest, RemovedFilesLeaveEveryList)
{
    // The same URL as the analysed big-0.0.jpg once the root is /home/u/P, and 40 days old, so it
    // is ticked.
    const ScreenshotItem keeperShot{QUrl::fromLocalFile(QStringLiteral("/home/u/P/big-0.0.jpg")), 500, now.addDays(-40)};
    const ScreenshotItem failedShot = shot(QStringLiteral("failed.png"), 50);
    Pools pools;
    SimilarPhotosModel model(pools, review([&](const RemovalPlan& plan) {
                                 RemovalOutcome outcome;
                                 outcome.removed = {keeperShot.url};
                                 outcome.failed = {failedShot.url};
                                 // Both screenshots are past 30 days, so both are planned.
                                 EXPECT_EQ(plan.items.size(), 2);
                                 return outcome;
                             }),
                             services({QStringLiteral("big-0.0.jpg"), QStringLiteral("a-0.1.jpg"),
                                       QStringLiteral("b-0.2.jpg"), QStringLiteral("big-5.jpg"),
                                       QStringLiteral("c-5.1.jpg")},
                                      {keeperShot, failedShot}));
    // The root must match keeperShot's folder, so the screenshot and the analysed photo share one
    // URL.
    model.setRoot(QStringLiteral("/home/u/P"));
    scanned(model);
    // big-0.0, a-0.1 and b-0.2 group near 0; big-5 and c-5.1 group near 5.
    ASSERT_EQ(model.groups().size(), 2);
    model.setTab(SimilarPhotosModel::PhotoTab::screenshots);
    ASSERT_TRUE(waitFor(model.reviewAndRemove()));
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].title, QStringLiteral("Old screenshots"));
    EXPECT_EQ(plans[0].module, QStringLiteral("Similar Photos"));
    EXPECT_TRUE(plans[0].items[0].reason.startsWith(QStringLiteral("Screenshot taken ")));
    EXPECT_TRUE(plans[0].items[0].reason.endsWith(QStringLiteral(" (older than 30 days) in /home/u/P.")));

    // Five photos minus the removed big-0.0.jpg.
    EXPECT_EQ(model.photoCount(), 4);
    // Only the screenshot that failed to go stays listed and ticked.
    EXPECT_EQ(model.screenshots(), (QList<ScreenshotItem>{failedShot}));
    EXPECT_EQ(model.screenshotSelected(), (QSet<QUrl>{failedShot.url}));
    EXPECT_EQ(model.message(), QStringLiteral("1 file could not be removed."));
    // The first group lost its keeper. A new one is picked from the two left, and the other stays
    // ticked.
    const auto changed = std::find_if(model.groups().begin(), model.groups().end(),
                                      [](const PhotoGroup& g) { return g.items.size() == 2 && g.keeper.fileName() != QStringLiteral("big-5.jpg"); });
    ASSERT_NE(changed, model.groups().end());
    EXPECT_FALSE(changed->selected.contains(changed->keeper));
    EXPECT_EQ(changed->selected.size(), 1);

    // Another folder's scan starts without the last removal's message.
    model.setRoot(QStringLiteral("/home/u/Videos"));
    // A scan of another root clears the last removal's message.
    scanned(model);
    EXPECT_TRUE(model.message().isEmpty());
}

TEST_F(SimilarPhotosModelTest, ThePhotoPlanNamesEachTickedCopyWithItsReason)
{
    Pools pools;
    // Answering with no outcome cancels the review.
    SimilarPhotosModel model(pools, review([](const RemovalPlan&) { return std::nullopt; }),
                             services({QStringLiteral("big-0.0.jpg"), QStringLiteral("a-0.1.jpg")}));
    scanned(model);
    ASSERT_TRUE(waitFor(model.reviewAndRemove()));
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].title, QStringLiteral("Similar photos"));
    // The plan moves items to the trash but also allows permanent removal.
    EXPECT_TRUE(plans[0].toTrash);
    EXPECT_TRUE(plans[0].allowPermanent);
    ASSERT_EQ(plans[0].items.size(), 1);
    EXPECT_EQ(plans[0].items[0].url.fileName(), QStringLiteral("a-0.1.jpg"));
    EXPECT_EQ(plans[0].items[0].reason,
              QStringLiteral("Looks like big-0.0.jpg, which is being kept because it has higher resolution (400×100 vs 100×100)."));
    EXPECT_EQ(model.groups().size(), 1) << "a cancelled review changes nothing";
}

// A copy goes only while the photo kept in its place is there unchanged.
TEST(PhotoPlanTest, ACopyIsKeptWhenItsKeeperChangedOrIsGone)
{
    TestDir dir;
    Pools pools;
    // The same picture saved at quality 95 and 50, so the two look alike but differ in file size.
    const QImage picture = PhotoFixture::picture(300, 200);
    PhotoFixture::write(dir.path(QStringLiteral("keep.jpg")), PhotoFixture::jpeg(picture, 95));
    PhotoFixture::write(dir.path(QStringLiteral("copy.jpg")), PhotoFixture::jpeg(picture, 50));
    QList<AnalyzedPhoto> photos;
    for (const QString& name : {QStringLiteral("keep.jpg"), QStringLiteral("copy.jpg")})
        photos.append(*PhotoAnalysis::analyzeOne(QUrl::fromLocalFile(dir.path(name)), pools.decoding()).photo);
    PhotoGroup group;
    group.id = QUuid::createUuid();
    group.items = {photos[0].item, photos[1].item};
    group.keeper = photos[0].item.url;
    group.selected = {photos[1].item.url};

    // Builds a fresh plan each time and runs its first item's check against the files as they are
    // now.
    const auto check = [&] { return PhotoPlan::similar({group}).items.at(0).check(); };
    EXPECT_TRUE(check());
    // Moving keep.jpg's modification time back three days counts as a change since the scan.
    dir.setModified(QStringLiteral("keep.jpg"), QDateTime::currentDateTime().addDays(-3));
    EXPECT_FALSE(check()) << "keeper edited";
    QFile::remove(dir.path(QStringLiteral("keep.jpg")));
    EXPECT_FALSE(check()) << "keeper gone";
    // keptText takes the count of copies kept back and explains why they were kept.
    EXPECT_EQ(PhotoPlan::similar({group}).keptText(2),
              QStringLiteral("2 photos were kept: they or the photos kept in their place changed since the scan."));
}

} // namespace
