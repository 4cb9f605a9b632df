// SPDX-License-Identifier: MIT
// Stream extraction: output names, chunks, replacing files and links, and every way a stream or an
// output file can fail.
#include "extraction_fixture.h"
#include "run_error.h"
#include "run_progress.h"
#include "run_stop.h"
#include "worker_priority.h"

#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using StreamExtractionTest = ExtractionTest;

std::string Chunked(size_t nSize) {
    std::string strData(nSize, '\0');
    for (size_t i = 0; i < nSize; ++i)
        strData[i] = static_cast<char>('a' + i % 26);
    return strData;
}

TEST_F(StreamExtractionTest, WritesEachFileFromItsChunksAndPostsBeforeEach) {
    CPayloadWriter writer(Image());
    writer.SetChunkSizes({1, 7, 300}).AddFile("one.txt", Chunked(1000)).AddFile("two.bin", std::string("\0\1\2", 3));
    Prepare(writer);
    // at each pump the file about to be written must not exist yet, and the one before must be whole
    std::vector<std::set<std::string>> seen;
    m_window.SetOnPump([&] { seen.push_back(Names(Target())); });

    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);

    EXPECT_EQ(ReadFileBytes(Out("one.txt")), Chunked(1000));
    EXPECT_EQ(ReadFileBytes(Out("two.bin")), std::string("\0\1\2", 3));
    EXPECT_EQ(m_window.Events(), (std::vector<SWindowEvent>{{SWindowEvent::Post, WM_EXTRACT_FILE, 1, 2, {}},
                                                            {SWindowEvent::Pump, 0, 0, 0, {}},
                                                            {SWindowEvent::Post, WM_EXTRACT_FILE, 2, 2, {}},
                                                            {SWindowEvent::Pump, 0, 0, 0, {}}}));
    EXPECT_EQ(seen, (std::vector<std::set<std::string>>{{}, {"one.txt"}}));
    EXPECT_TRUE(m_messages.Messages().empty());
}

// Bytes with no short period, so that a chunk written at the wrong place shows.
std::string Scrambled(size_t nSize) {
    std::string strData(nSize, '\0');
    uint32_t nState = 12345;
    for (char& c : strData) {
        nState = nState * 1664525 + 1013904223;
        c = static_cast<char>(nState >> 24);
    }
    return strData;
}

std::string Sha256Hex(const std::string& strData) {
    std::string strHex;
    CryptoPP::SHA256 sha;
    CryptoPP::StringSource(
        strData, true,
        new CryptoPP::HashFilter(sha, new CryptoPP::HexEncoder(new CryptoPP::StringSink(strHex), false)));
    return strHex;
}

TEST_F(StreamExtractionTest, ClearChunksOfEverySizeArriveWholeAndInOrderHashedOrNot) {
    // small chunks are gathered, large ones copied inside the kernel, mixed in one file that is long
    // enough for the carrier's pages to be let go behind the run
    const std::string strBig = Scrambled((size_t{20} << 20) + 17);
    CPayloadWriter writer(Image());
    writer.SetChunkSizes({3, 70000, 5, 200000, 65535, 65536, 1, 300000})
        .AddFile("big.bin", strBig)
        .AddFile("small.txt", "tail");
    Prepare(writer);
    for (bool bHash : {false, true}) {
        SCOPED_TRACE(bHash ? "hashed" : "not hashed");
        m_project.m_runOptions.bHashOutputs = bHash;

        ASSERT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);

        EXPECT_TRUE(ReadFileBytes(Out("big.bin")) == strBig);
        EXPECT_EQ(ReadFileBytes(Out("small.txt")), "tail");
        ASSERT_EQ(m_project.m_arrRunFiles.size(), 2u);
        EXPECT_EQ(m_project.m_arrRunFiles[0].nWritten, static_cast<int64_t>(strBig.size()));
        EXPECT_EQ(m_project.m_arrRunFiles[0].strSha256, bHash ? Sha256Hex(strBig) : "");
        EXPECT_TRUE(m_messages.Messages().empty());
    }
}

TEST_F(StreamExtractionTest, NoEntriesPostsNothingAndSaysThereAreNoFiles) {
    Prepare(CPayloadWriter(Image()));
    CRecordingRunErrors errors;

    EXPECT_EQ(m_project.Execute(&m_window), 0);

    // no file message: only the start, and the byte share that goes with it
    std::vector<SWindowEvent> posts = m_window.Posts();
    std::erase_if(posts, [](const SWindowEvent& post) { return post.nMessage == WM_EXTRACT_BYTES; });
    EXPECT_EQ(posts, (std::vector<SWindowEvent>{{SWindowEvent::Post, WM_EXTRACT_BEGIN, 0, 0, {}}}));
    EXPECT_TRUE(Names(Target()).empty());
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].eKind, ERunError::NoPayload);
    EXPECT_EQ(errors.Errors()[0].strPath, Source());
    EXPECT_EQ(RunErrorReason(errors.Errors()[0]), "no hidden files in this image: the payload lists no files");
}

TEST_F(StreamExtractionTest, AChunkCountOfZeroMakesAnEmptyFile) {
    Prepare(CPayloadWriter(Image()).AddFile("empty", ""));
    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);
    EXPECT_EQ(ReadFileBytes(Out("empty")), "");
}

struct SNameCase {
    const char* szStored;
    const char* szWritten; // nullptr: the entry names no file: it is skipped and the run goes on
};

TEST_F(StreamExtractionTest, OnlyTheLastPartOfANameIsWrittenDirectlyInTheTarget) {
    const SNameCase cases[] = {
        {"plain.txt", "plain.txt"},
        {"dir\\sub\\back.txt", "back.txt"},
        {"dir/sub/fwd.txt", "fwd.txt"},
        {"..\\..\\up.txt", "up.txt"},
        {"../../../etc/up2", "up2"},
        {"mixed/a\\b/c.txt", "c.txt"},
        {"C:\\Windows\\drive.txt", "drive.txt"},
        {"folder\\", nullptr},
        {"x/..", nullptr},
        {".", nullptr},
        {"a\\.", nullptr},
        {"", nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.szStored);
        std::filesystem::remove_all(Target());
        std::filesystem::create_directory(Target());
        m_messages.Clear();
        Prepare(CPayloadWriter(Image()).AddFile(row.szStored, "content").AddFile("next.txt", "next"));

        EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);

        EXPECT_TRUE(m_messages.Messages().empty());
        EXPECT_EQ(ReadFileBytes(Out("next.txt")), "next");
        ASSERT_EQ(m_project.m_arrRunFiles.size(), 2u);
        if (row.szWritten != nullptr) {
            EXPECT_EQ(Names(Target()), (std::set<std::string>{row.szWritten, "next.txt"}));
            EXPECT_EQ(ReadFileBytes(Out(row.szWritten)), "content");
            EXPECT_FALSE(m_project.m_arrRunFiles[0].Skipped());
        } else {
            EXPECT_EQ(Names(Target()), std::set<std::string>{"next.txt"});
            EXPECT_EQ(m_project.m_arrRunFiles[0].eSkipped, ESkipReason::NoFileName);
            EXPECT_EQ(m_project.m_arrRunFiles[0].strName, row.szStored);
            EXPECT_TRUE(m_project.m_arrRunFiles[0].strOutput.empty());
        }
        // nothing beside the target folder
        EXPECT_EQ(Names(m_dir.Path().string()), (std::set<std::string>{"carrier.gif", "out", "tmp"}));
    }
}

TEST_F(StreamExtractionTest, ADoubleByteNameIsSplitByCharactersAndWrittenInUtf8) {
    m_project.m_runConfig->nCodePage = 932;
    // 0x95 0x5C is one character in code page 932 whose second byte is a backslash
    Prepare(CPayloadWriter(Image()).AddFile("dir\\\x95\x5C.txt", "kanji"));

    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);
    EXPECT_EQ(ReadFileBytes(Out("\xE8\xA1\xA8.txt")), "kanji");
}

TEST_F(StreamExtractionTest, ALaterEntryWithTheSameLastPartReplacesTheEarlierFile) {
    Prepare(CPayloadWriter(Image()).AddFile("a\\same.txt", "first, longer").AddFile("b/same.txt", "second"));
    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);
    EXPECT_EQ(ReadFileBytes(Out("same.txt")), "second");
}

TEST_F(StreamExtractionTest, AFolderWithTheEntrysNameStopsTheRunAndKeepsEarlierFiles) {
    std::filesystem::create_directory(Out("taken"));
    Prepare(CPayloadWriter(Image()).AddFile("first", "1").AddFile("taken", "2").AddFile("third", "3"));

    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);

    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Can't write to file " + Out("taken") + "\n"});
    EXPECT_EQ(ReadFileBytes(Out("first")), "1");
    EXPECT_FALSE(std::filesystem::exists(Out("third")));
    EXPECT_EQ(m_window.Posts().size(), 2u);
}

TEST_F(StreamExtractionTest, AnEntryNamedAsTheCarrierInItsOwnFolderNeverEmptiesTheCarrier) {
    // the carrier is read while the files are written: emptying it would lose the image and the rest
    Prepare(CPayloadWriter(Image()).AddFile("first.txt", "1").AddFile("dir\\carrier.gif", "hidden").AddFile("z", "z"));
    std::string strCarrier = ReadFileBytes(Source());
    std::string strHardLink = Out("hard.gif");
    std::filesystem::create_hard_link(Source(), strHardLink);

    for (const std::string& strTarget : {m_dir.Path().string(), Target()}) {
        SCOPED_TRACE(strTarget);
        m_messages.Clear();
        m_project.m_strTargetPath = strTarget + "/";
        if (strTarget == Target())
            m_project.m_arrFiles[1]->m_strName = "hard.gif"; // the same file under another name

        EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);

        EXPECT_EQ(ReadFileBytes(Source()), strCarrier);
        EXPECT_EQ(ReadFileBytes(strTarget + "/first.txt"), "1");
        EXPECT_FALSE(std::filesystem::exists(strTarget + "/z"));
        EXPECT_EQ(m_messages.Texts(),
                  std::vector<std::string>{"Can't write to file " + strTarget + "/" +
                                           (strTarget == Target() ? "hard.gif" : "carrier.gif") + "\n"});
    }
}

TEST_F(StreamExtractionTest, AMissingTargetFolderCannotBeWritten) {
    Prepare(CPayloadWriter(Image()).AddFile("a.txt", "a"));
    m_project.m_strTargetPath = m_dir.File("missing") + "/";
    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);
    EXPECT_EQ(m_messages.Texts(),
              std::vector<std::string>{"Can't write to file " + m_dir.File("missing") + "/a.txt\n"});
}

TEST_F(StreamExtractionTest, ABrokenStreamStopsTheRunInsteadOfWritingStaleBytes) {
    struct SCase {
        const char* szWhat;
        void (*damage)(SPayloadDamage&);
        const char* szReason;
    };
    const SCase cases[] = {
        {"stream cut inside a chunk", [](SPayloadDamage& d) { d.nTruncate = 5; },
         "a chunk length does not fit in the payload"},
        {"stream cut inside a length field", [](SPayloadDamage& d) { d.nTruncate = 10 + 2; },
         "the hidden files end before their stated length"},
        {"negative chunk length",
         [](SPayloadDamage& d) {
             d.chunkLengths[{1, 0}] = -1;
         },
         "a chunk length does not fit in the payload"},
        {"chunk length past the payload",
         [](SPayloadDamage& d) {
             d.chunkLengths[{1, 0}] = 1000;
         },
         "a chunk length does not fit in the payload"},
        {"more chunks than the stream holds", [](SPayloadDamage& d) { d.nChunkCount = 3; },
         "a chunk length does not fit in the payload"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.szWhat);
        m_messages.Clear();
        std::filesystem::remove_all(Target());
        std::filesystem::create_directory(Target());
        CPayloadWriter writer(Image());
        writer.AddFile("first.txt", "0123456789").AddFile("second.txt", "abcdefghij");
        row.damage(writer.Damage());
        Prepare(writer);

        EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);

        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages()[0].strText,
                  "Error occured during reading the source image\n" + Source() + ": " + row.szReason);
        EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::Error);
        // the second file never holds bytes that were not in its stream
        std::string strSecond = std::filesystem::exists(Out("second.txt")) ? ReadFileBytes(Out("second.txt")) : "";
        EXPECT_EQ(std::string("abcdefghij").substr(0, strSecond.size()), strSecond);
    }
}

TEST_F(StreamExtractionTest, ARefusedChunkIsLeftOutAndItsShortFileFailsTheRunByName) {
    CXorProtector protector;
    CPayloadWriter writer(Image());
    // the second chunk starts with '!', which the test provider refuses
    writer.SetProtector(&protector, "k").SetChunkSizes({4}).AddFile("p.txt", "abcd!efgijkl").AddFile("q.txt", "mnop");
    Prepare(writer, "k");

    EXPECT_EQ(m_project.ExtractStreams(&protector, &m_window), 0);

    // the run goes on: the short file is kept under its damaged name, the next one is written, and the
    // failure names the short one
    EXPECT_EQ(Names(Target()), (std::set<std::string>{"p.txt.damaged", "q.txt"}));
    EXPECT_EQ(ReadFileBytes(Out("p.txt.damaged")), "abcdijkl");
    EXPECT_EQ(ReadFileBytes(Out("q.txt")), "mnop");
    EXPECT_EQ(protector.m_nDecrypts, 3);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::Error);
    EXPECT_EQ(m_messages.Texts()[0], "These hidden files are damaged: their written length differs from their stated "
                                     "size:\np.txt (8 of 12 bytes), kept as " +
                                         Out("p.txt.damaged"));
    ASSERT_EQ(m_project.m_arrRunFiles.size(), 2u);
    EXPECT_TRUE(m_project.m_arrRunFiles[0].bDamaged);
    EXPECT_EQ(m_project.m_arrRunFiles[0].strOutput, Out("p.txt.damaged"));
    EXPECT_FALSE(m_project.m_arrRunFiles[1].bDamaged);
}

TEST_F(StreamExtractionTest, AFailingWriteNamesTheFileAndTheReason) {
    struct SCase {
        const char* szName;
        size_t nChunk;
        COutputFaultPlan plan;
        const char* szReason;
    };
    // small chunks are written from memory, large ones copied inside the kernel; a disk may also
    // report its failure only when the file is closed
    const SCase cases[] = {
        {"written", 4096, {16 * 1024, ENOSPC, 0, 0}, "No space left on device"},
        {"copied", 128 << 10, {16 * 1024, ENOSPC, 0, 0}, "No space left on device"},
        {"closed", 4096, {INT64_MAX, 0, 0, EIO}, "Input/output error"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_messages.Clear();
        Prepare(CPayloadWriter(Image())
                    .SetChunkSizes({c.nChunk})
                    .AddFile("big.bin", Chunked(512 * 1024))
                    .AddFile("after", "x"));
        int nResult;
        {
            CFailingDisk disk(c.plan);
            nResult = m_project.ExtractStreams(nullptr, &m_window);
        }
        EXPECT_EQ(nResult, 0);
        EXPECT_EQ(m_messages.Texts(),
                  std::vector<std::string>{"Can't write to file " + Out("big.bin") + "\n" + c.szReason});
        EXPECT_TRUE(Names(Target()).empty());
    }
}

} // namespace

namespace {

// A provider that takes its time over every chunk and may be shared between threads.
class CSlowProtector : public CXorProtector {
public:
    unsigned char* DecryptBuffer(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                                 int32_t& nOutLength) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        std::lock_guard lock(m_mutex);
        return CXorProtector::DecryptBuffer(pData, nLength, strPassword, nOutLength);
    }
    bool IsThreadSafe() const override { return true; }

private:
    std::mutex m_mutex;
};

TEST_F(StreamExtractionTest, ALongFileKeepsTheWindowServedAndItsChunksInOrder) {
    CSlowProtector protector;
    CPayloadWriter writer(Image());
    // eight chunks of 40 ms for each worker (at most one per usable processor) and read-ahead slot, so
    // that the file takes about 320 ms however many processors unprotect it
    const size_t nSize = 8 * 10 * (size_t{UsableProcessorCount()} + 2);
    writer.SetProtector(&protector, "k").SetChunkSizes({10}).AddFile("slow.txt", Chunked(nSize));
    Prepare(writer, "k");

    EXPECT_EQ(m_project.ExtractStreams(&protector, &m_window), 1);

    EXPECT_EQ(ReadFileBytes(Out("slow.txt")), Chunked(nSize));
    // the window was served inside the file, not only before it
    size_t nPumps = 0;
    for (const auto& event : m_window.Events())
        nPumps += event.eKind == SWindowEvent::Pump ? 1 : 0;
    EXPECT_GE(nPumps, 3u);
}

// The shares of the run's bytes the window was told, in order.
std::vector<intptr_t> ByteShares(const CRecordingWindow& window) {
    std::vector<intptr_t> arrShares;
    for (const SWindowEvent& post : window.Posts()) {
        if (post.nMessage == WM_EXTRACT_BYTES) {
            EXPECT_EQ(post.lParam, g_nProgressUnits);
            arrShares.push_back(post.wParam);
        }
    }
    return arrShares;
}

// Takes its time over every chunk on the run's own thread, so the window is due to be served after
// every second chunk at the latest.
class CSlowSerialProtector : public CSlowProtector {
public:
    bool IsThreadSafe() const override { return false; }
};

// Asks the run to stop while it unprotects the given chunk (counted from 1 over the whole run).
class CStoppingProtector : public CXorProtector {
public:
    explicit CStoppingProtector(int nStopAt) : m_nStopAt(nStopAt) {}
    unsigned char* DecryptBuffer(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                                 int32_t& nOutLength) override {
        unsigned char* pPlain = CXorProtector::DecryptBuffer(pData, nLength, strPassword, nOutLength);
        if (m_nDecrypts == m_nStopAt)
            RequestRunStop();
        return pPlain;
    }

private:
    int m_nStopAt;
};

TEST_F(StreamExtractionTest, OneLongFileMovesTheBarWithItsBytes) {
    CSlowSerialProtector protector;
    CPayloadWriter writer(Image());
    writer.SetProtector(&protector, "k").SetChunkSizes({10}).AddFile("slow.txt", Chunked(120));
    Prepare(writer, "k");
    {
        CByteProgressScope progress(&m_window);
        BeginProgressStretch(static_cast<uint64_t>(m_project.m_nPayloadSize - m_project.m_nHeaderLength - 11), 0,
                             g_nProgressUnits);
        EXPECT_EQ(m_project.ExtractStreams(&protector, &m_window), 1);
        FlushByteProgress();
    }

    // posted only when the share moved: from 0 through the file to the whole
    const std::vector<intptr_t> arrShares = ByteShares(m_window);
    ASSERT_GE(arrShares.size(), 3u);
    EXPECT_EQ(arrShares.front(), 0);
    EXPECT_EQ(arrShares.back(), g_nProgressUnits);
    EXPECT_TRUE(std::is_sorted(arrShares.begin(), arrShares.end(), std::less_equal<>()));
    EXPECT_TRUE(std::adjacent_find(arrShares.begin(), arrShares.end()) == arrShares.end());
    // outside a run's scope nothing more is posted
    const size_t nPosts = m_window.Posts().size();
    BeginProgressStretch(100, 0, g_nProgressUnits);
    CountProgressBytes(50);
    FlushByteProgress();
    EXPECT_EQ(m_window.Posts().size(), nPosts);
}

TEST_F(StreamExtractionTest, AStopRequestedInsideAFileRemovesItAndKeepsTheFilesBefore) {
    // the stop comes while the fifth of the second file's twelve chunks is unprotected
    CStoppingProtector protector(6);
    CPayloadWriter writer(Image());
    writer.SetProtector(&protector, "k")
        .SetChunkSizes({10})
        .AddFile("first.txt", "done")
        .AddFile("slow.txt", Chunked(120));
    Prepare(writer, "k");
    protector.m_nDecrypts = 0;

    EXPECT_EQ(m_project.ExtractStreams(&protector, &m_window), 0);
    const bool bStopped = RunStopRequested();
    ClearRunStop();

    EXPECT_TRUE(bStopped);
    EXPECT_EQ(Names(Target()), std::set<std::string>{"first.txt"}) << "no part of slow.txt is left";
    EXPECT_EQ(ReadFileBytes(Out("first.txt")), "done");
    EXPECT_EQ(protector.m_nDecrypts, 6) << "the run went on after the stop";
    ASSERT_EQ(m_messages.Messages().size(), 1u) << "the stop is reported once";
}

} // namespace
