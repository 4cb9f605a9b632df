// SPDX-License-Identifier: MIT
// The extraction run: re-reading the payload, which modes need no password, the order of progress
// messages and writes, and cleaning the carrier image in place.
#include "extraction_fixture.h"

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

using ExtractionRunTest = ExtractionTest;

// g_begin is the post expected when a run starts. g_pump is a window pump, which carries no
// message.
const SWindowEvent g_begin{SWindowEvent::Post, WM_EXTRACT_BEGIN, 0, 0, {}};
const SWindowEvent g_pump{SWindowEvent::Pump, 0, 0, 0, {}};

// Neither a verifier that cannot match nor an arbitrary password stops these modes. The files come
// out byte for byte as they were stored.
TEST_F(ExtractionRunTest, PayloadsWithoutAProviderAreExtractedAsStoredWhateverThePassword) {
    // mode 0, a mode above the known ones, and a mode byte read as negative
    for (uint8_t nMode : {uint8_t(0), uint8_t(5), uint8_t(0xFF)}) {
        SCOPED_TRACE(int(nMode));
        std::filesystem::remove_all(Target());
        std::filesystem::create_directory(Target());
        m_messages.Clear();
        CPayloadWriter writer(Image());
        writer.SetMode(nMode).SetVerifier("not a verifier").AddFile("a.txt", "alpha").AddFile("b.txt", "beta");
        Prepare(writer, "any password at all");
        // Events recorded before Execute are cut off, so that only the run's own sequence is
        // compared.
        size_t nEventsBefore = m_window.Events().size();

        EXPECT_EQ(m_project.Execute(&m_window), 1);

        EXPECT_EQ(ReadFileBytes(Out("a.txt")), "alpha");
        EXPECT_EQ(ReadFileBytes(Out("b.txt")), "beta");
        EXPECT_TRUE(m_messages.Messages().empty());
        // Worked share for the post: 11 × 10000 / 21 is 5238.1, so the posted share is 5238, and
        // the whole payload is 10000.
        std::vector<SWindowEvent> events(m_window.Events().begin() + static_cast<long>(nEventsBefore),
                                         m_window.Events().end());
        // the share of the payload's bytes goes with the pumps, when it moved: 11 of its 21 bytes (the
        // first file's count, length field and bytes) when the second file starts, all of them at the end
        EXPECT_EQ(events, (std::vector<SWindowEvent>{g_begin,
                                                     {SWindowEvent::Post, WM_EXTRACT_BYTES, 0, 10000, {}},
                                                     g_pump,
                                                     {SWindowEvent::Post, WM_EXTRACT_FILE, 1, 2, {}},
                                                     g_pump,
                                                     {SWindowEvent::Post, WM_EXTRACT_FILE, 2, 2, {}},
                                                     {SWindowEvent::Post, WM_EXTRACT_BYTES, 5238, 10000, {}},
                                                     g_pump,
                                                     {SWindowEvent::Post, WM_EXTRACT_BYTES, 10000, 10000, {}},
                                                     g_pump}));
    }
}

// The compressed path must post the start, the first file and, as the fourth post, the archive's
// last entry. Progress shares are pulled out and checked on their own.
TEST_F(ExtractionRunTest, ACompressedPayloadGoesToTheArchive) {
    CPayloadWriter writer(Image());
    writer.AddFile("x.txt", "ex").AddFile("y.txt", "why").SetZipStream();
    Prepare(writer);

    EXPECT_EQ(m_project.Execute(&m_window), 1);

    EXPECT_EQ(ReadFileBytes(Out("x.txt")), "ex");
    EXPECT_EQ(ReadFileBytes(Out("y.txt")), "why");
    std::vector<SWindowEvent> posts;
    std::vector<intptr_t> arrShares;
    for (const SWindowEvent& post : m_window.Posts()) {
        if (post.nMessage == WM_EXTRACT_BYTES)
            arrShares.push_back(post.wParam);
        else
            posts.push_back(post);
    }
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[0], g_begin);
    EXPECT_EQ(posts[1], (SWindowEvent{SWindowEvent::Post, WM_EXTRACT_FILE, 1, 2, {}}));
    EXPECT_EQ(posts[3], (SWindowEvent{SWindowEvent::Post, WM_UNZIP_FILE, 2, 2, {}}));
    // the archive's copy fills the first half of the bar, its entries the second
    ASSERT_GE(arrShares.size(), 3u);
    EXPECT_EQ(arrShares.front(), 0);
    EXPECT_EQ(arrShares[1], 5000);
    EXPECT_EQ(arrShares.back(), 10000);
    // adjacent_find with greater_equal finds any pair that does not rise, so finding none means
    // every share is strictly larger than the one before.
    EXPECT_TRUE(std::adjacent_find(arrShares.begin(), arrShares.end(), std::greater_equal<>()) == arrShares.end());
}

// Prepare saw old.txt, but the run must take the file list from the carrier as it is now on disk,
// and must replace m_arrFiles with that list.
TEST_F(ExtractionRunTest, TheRunReadsThePayloadAgainFromTheFile) {
    Prepare(CPayloadWriter(Image()).AddFile("old.txt", "old"));
    // the image was replaced on disk after it was chosen
    CPayloadWriter(Image()).AddFile("new.txt", "new").WriteTo(Source());

    EXPECT_EQ(m_project.Execute(&m_window), 1);

    EXPECT_EQ(Names(Target()), std::set<std::string>{"new.txt"});
    ASSERT_EQ(m_project.m_arrFiles.size(), 1u);
    EXPECT_EQ(m_project.m_arrFiles[0]->m_strName, "new.txt");
}

// The carrier is overwritten with the bare image after Prepare. Extracting and cleaning must each
// fail with the same message, post nothing and leave the carrier's bytes alone.
TEST_F(ExtractionRunTest, AnImageThatLostItsPayloadIsReportedAndNothingIsTouched) {
    for (int bClean : {0, 1}) {
        SCOPED_TRACE(bClean);
        m_messages.Clear();
        Prepare(CPayloadWriter(Image()).AddFile("a.txt", "a"));
        WriteFileBytes(Source(), Image());
        m_project.m_bClean = bClean;
        if (bClean)
            m_project.m_strTargetPath = Source();

        EXPECT_EQ(m_project.Execute(&m_window), 0);

        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"This file don't contain quelmed files!"});
        EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::Error);
        EXPECT_TRUE(m_window.Events().empty());
        EXPECT_TRUE(Names(Target()).empty());
        EXPECT_EQ(ReadFileBytes(Source()), Image());
    }
}

// This uses a real PNG carrier. After cleaning, the bytes and the permissions must match the
// original.
TEST_F(ExtractionRunTest, CleaningCutsTheImageBackToItsOwnBytesInPlace) {
    std::string strImage = ReadFileBytes(TestDataPath("image.png"));
    CPayloadWriter writer(strImage);
    writer.AddFile("a.txt", std::string(5000, 'a')).AddFile("b.txt", "b");
    Prepare(writer);
    m_project.m_bClean = 1;
    m_project.m_strTargetPath = Source();
    // The permissions are read before the run so that cleaning in place can be shown to keep them.
    auto permissions = std::filesystem::status(Source()).permissions();

    EXPECT_EQ(m_project.Execute(&m_window), 1);

    EXPECT_EQ(ReadFileBytes(Source()), strImage);
    EXPECT_EQ(std::filesystem::status(Source()).permissions(), permissions);
    EXPECT_TRUE(m_window.Events().empty());
    EXPECT_TRUE(Names(Target()).empty());
    EXPECT_TRUE(m_messages.Messages().empty());

    // the cleaned image holds no payload any more
    EXPECT_EQ(m_project.Execute(&m_window), 0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"This file don't contain quelmed files!"});
}

// The hard link shares the carrier's file. It sees the cleaned bytes only if cleaning rewrites
// that same file and does not swap in a new one under the old name.
TEST_F(ExtractionRunTest, CleaningKeepsTheFileItselfSoLinksToItStayValid) {
    Prepare(CPayloadWriter(Image()).AddFile("a.txt", "a"));
    std::string strHardLink = m_dir.File("hard.gif");
    std::filesystem::create_hard_link(Source(), strHardLink);
    m_project.m_bClean = 1;
    m_project.m_strTargetPath = Source();

    EXPECT_EQ(m_project.Execute(&m_window), 1);

    EXPECT_EQ(ReadFileBytes(strHardLink), Image());
}

// Calling CleanImage with another target path writes the bare image there and leaves the carrier
// with its full payload.
TEST_F(ExtractionRunTest, CleaningIntoAnotherFileCopiesTheImageBytes) {
    Prepare(CPayloadWriter(Image()).AddFile("a.txt", "a"));
    std::string strCopy = Out("clean.gif");
    m_project.m_strTargetPath = strCopy;

    EXPECT_EQ(m_project.CleanImage(), 1);

    EXPECT_EQ(ReadFileBytes(strCopy), Image());
    EXPECT_EQ(ReadFileBytes(Source()), CPayloadWriter(Image()).AddFile("a.txt", "a").Build());
}

// The target's folder does not exist. CleanImage returns 0, names the path with a trailing
// newline, and the carrier stays as it was.
TEST_F(ExtractionRunTest, CleaningFailures) {
    Prepare(CPayloadWriter(Image()).AddFile("a.txt", "a"));
    std::string strCarrier = ReadFileBytes(Source());

    // a target that cannot be created
    m_project.m_strTargetPath = m_dir.File("missing/clean.gif");
    EXPECT_EQ(m_project.CleanImage(), 0);
    EXPECT_EQ(m_messages.Texts(),
              std::vector<std::string>{"Can't write to file " + m_dir.File("missing/clean.gif") + "\n"});
    EXPECT_EQ(ReadFileBytes(Source()), strCarrier);
}

// The carrier goes away, or a folder takes its name, after its payload was read and before the run
// opens it: the run names the carrier and why it cannot be read, as the probe would have, and nothing
// is written.
TEST_F(ExtractionRunTest, ACarrierGoneBeforeTheRunOpensItIsNamedAsUnreadable) {
    // Each entry is one run step, called with no provider: stream extraction, archive extraction
    // or cleaning.
    struct SOperation {
        const char* szWhat;
        bool bZip;
        std::function<int(CQuelmProject&, CWindowPort*)> run;
    };
    const SOperation operations[] = {
        {"streams", false,
         [](CQuelmProject& project, CWindowPort* pWindow) { return project.ExtractStreams(nullptr, pWindow); }},
        {"zip", true,
         [](CQuelmProject& project, CWindowPort* pWindow) { return project.ExtractCompressed(nullptr, pWindow); }},
        {"clean", false, [](CQuelmProject& project, CWindowPort*) { return project.CleanImage(); }},
    };
    // Each cause pairs the errno the run must report with the reason text expected after the path.
    struct SCause {
        const char* szWhat;
        int nError;
        const char* szReason;
    };
    const SCause causes[] = {{"removed", ENOENT, "No such file or directory"}, {"a folder", EISDIR, "Is a directory"}};
    for (const SOperation& operation : operations) {
        for (const SCause& cause : causes) {
            SCOPED_TRACE(std::string(operation.szWhat) + ", carrier " + cause.szWhat);
            CPayloadWriter writer(Image());
            writer.AddFile("a.txt", "alpha");
            if (operation.bZip)
                writer.SetZipStream();
            // An earlier EISDIR pass leaves a folder at the carrier's path, and Prepare needs a
            // plain file there.
            std::filesystem::remove_all(Source());
            Prepare(writer);
            // The carrier is removed only after Prepare has read its payload. For EISDIR, a folder
            // then takes its name.
            std::filesystem::remove(Source());
            if (cause.nError == EISDIR)
                std::filesystem::create_directory(Source());
            const size_t nEventsBefore = m_window.Events().size();
            // Started just before the run. It must then hold exactly one error, of kind
            // NotAnImage.
            CRecordingRunErrors errors;

            EXPECT_EQ(operation.run(m_project, &m_window), 0);

            ASSERT_EQ(errors.Errors().size(), 1u);
            const CRunError& error = errors.Errors()[0];
            EXPECT_EQ(error.eKind, ERunError::NotAnImage);
            EXPECT_EQ(error.nSystemError, cause.nError);
            // The text is the carrier's path, a colon and the system's reason, for example
            // "<path>: Is a directory".
            EXPECT_EQ(RunErrorText(error), Source() + ": " + cause.szReason);
            // No post or pump is expected, because the failure comes before anything reaches the
            // window.
            EXPECT_EQ(m_window.Events().size(), nEventsBefore);
            EXPECT_TRUE(Names(Target()).empty());
            EXPECT_TRUE(Names(TempFolderPath()).empty());
        }
    }
}

} // namespace
