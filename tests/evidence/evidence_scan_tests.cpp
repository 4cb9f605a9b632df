// SPDX-License-Identifier: MIT
// The evidence scan on disk images made with the real tools: every carrier found in every file system,
// allocated and deleted, with its path and the payload's offset in the raw stream; carriers left only
// in unallocated space carved; damaged parts told while the rest is scanned.
#include "carrier_source.h"
#include "disk_tools.h"
#include "evidence_image.h"
#include "evidence_item.h"
#include "evidence_scan.h"

#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// One hit as the tests keep it: the scan's hit with its source pointer cleared, plus the carrier's
// bytes, read while that source was still usable.
struct SFound {
    SEvidenceHit hit;
    std::string strCarrier; // the carrier's bytes as the scan read them
};

struct SScanResult {
    std::vector<SFound> found;
    std::vector<CRunError> errors;
    SScanProgress progress; // as last told

    // Returns the first hit whose file system path matches exactly, or null.
    const SFound* ByPath(const std::string& strFsPath) const {
        for (const SFound& f : found)
            if (f.hit.strFsPath == strFsPath)
                return &f;
        return nullptr;
    }
    // Returns the first hit with no file system named, which is how the tests recognise a carved
    // hit.
    const SFound* Carved() const {
        for (const SFound& f : found)
            if (f.hit.strFileSystem.empty())
                return &f;
        return nullptr;
    }
    // Joins every error's detail, one per line, for use in failure messages.
    std::string Errors() const {
        std::string strText;
        for (const CRunError& error : errors)
            strText += error.strDetail + "\n";
        return strText;
    }
};

// If opening fails, that error is the only one recorded and nothing is scanned. Each progress
// report overwrites result.progress, so it ends up holding the last one.
SScanResult Scan(const std::string& strEvidence, ECarving eCarving = ECarving::Unclaimed, unsigned nThreads = 2) {
    SScanResult result;
    CEvidenceImage image;
    if (CRunError error = image.Open(strEvidence)) {
        result.errors.push_back(error);
        return result;
    }
    CEvidenceScan scan(image, {eCarving, nThreads, {}, [&](const SScanProgress& now) { result.progress = now; }});
    scan.Run(
        [&](const SEvidenceHit& hit) {
            // The carrier is copied out through pSource inside the callback. pSource is then
            // nulled in the stored copy, so no kept hit points at the source.
            SFound found{hit, {}};
            found.hit.pSource = nullptr;
            found.strCarrier.resize(static_cast<size_t>(hit.pSource->Length()));
            EXPECT_TRUE(hit.pSource->ReadExactAt(0, found.strCarrier.data(), found.strCarrier.size()));
            result.found.push_back(std::move(found));
            // Every hit is accepted by returning true.
            return true;
        },
        [&](const CRunError& error) { result.errors.push_back(error); });
    return result;
}

// A carrier: a PNG with nData bytes hidden in it (large enough that no file system keeps it inside its
// metadata).
CPayloadWriter Carrier(const std::string& strName, size_t nData = 6000, bool bZip = false) {
    // Every carrier starts from the same test PNG; only the hidden file's name, its data and the
    // zip setting differ.
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    std::string strData(nData, '\0');
    // The bytes are letters that cycle with the index, shifted by the name's length. For
    // "live.txt" (8 characters), byte 0 is 'i' and byte 1 is 'p'.
    for (size_t i = 0; i < nData; ++i)
        strData[i] = static_cast<char>('a' + (i * 7 + strName.size()) % 26);
    writer.AddFile(strName, strData);
    if (bZip)
        writer.SetZipStream();
    return writer;
}

// The bytes of the evidence's raw stream at nOffset.
std::string RawBytes(const std::string& strEvidence, int64_t nOffset, size_t nCount) {
    // A separate image is opened, so the bytes come from the evidence's raw stream and not from
    // anything the scan handed back.
    CEvidenceImage image;
    EXPECT_FALSE(image.Open(strEvidence));
    std::string strBytes(nCount, '\0');
    EXPECT_EQ(image.ReadAt(nOffset, strBytes.data(), nCount), static_cast<int64_t>(nCount));
    return strBytes;
}

// The hit's carrier is the writer's, and its payload lies at the offset the hit gives.
void ExpectCarrier(const std::string& strEvidence, const SFound& found, const CPayloadWriter& writer) {
    // The payload is checked at nPayloadOffset in the whole evidence stream, so that offset is
    // absolute, with any partition start included.
    EXPECT_EQ(found.strCarrier, writer.Build());
    const std::string strPayload = writer.BuildPayload();
    ASSERT_GE(found.hit.nPayloadOffset, 0);
    EXPECT_EQ(RawBytes(strEvidence, found.hit.nPayloadOffset, strPayload.size()), strPayload);
}

// m_dir is the temporary folder that every test file is placed in through File.
class EvidenceScanTest : public ::testing::Test {
protected:
    CTempDir m_dir;
};

TEST_F(EvidenceScanTest, FatFilesLiveAndDeletedAndACarrierLeftInUnallocatedSpace) {
    SKIP_WITHOUT_TOOL("mkfs.vfat");
    SKIP_WITHOUT_TOOL("mcopy");
    const CPayloadWriter live = Carrier("live.txt");
    const CPayloadWriter zipped = Carrier("zipped.txt", 3000, true);
    const CPayloadWriter gone = Carrier("gone.txt");
    const std::string strFat = m_dir.File("fat.img");
    // A 4 MiB FAT image holds a carrier two folders deep, a zipped carrier, a plain file that must
    // yield nothing, and a carrier that is deleted after copying.
    ASSERT_TRUE(MakeFatImage(strFat, 4096,
                             {{"/pics/holiday/live.png", live.Build()},
                              {"/zipped.png", zipped.Build()},
                              {"/notes.txt", "no carrier here"},
                              {"/gone.png", gone.Build()}},
                             {"/gone.png"}));
    // a carrier written straight into clusters no file uses, near the end of the file system
    const CPayloadWriter loose = Carrier("loose.txt", 2000);
    // 4 MiB minus 64 KiB is byte 4128768, still inside the image.
    const int64_t nLoose = 4096 * 1024 - 64 * 1024;
    PatchFile(strFat, nLoose, loose.Build());

    const SScanResult result = Scan(strFat);
    EXPECT_TRUE(result.errors.empty()) << result.Errors();
    // Four hits are expected: the live, zipped and deleted carriers, plus the carved loose one.
    ASSERT_EQ(result.found.size(), 4u);
    const SFound* pLive = result.ByPath("/pics/holiday/live.png");
    ASSERT_NE(pLive, nullptr);
    EXPECT_EQ(pLive->hit.strFileSystem, "fat");
    EXPECT_FALSE(pLive->hit.bDeleted);
    EXPECT_EQ(pLive->hit.eLocation, EHitLocation::File);
    // The FAT image is the whole evidence, so its partition offset is 0.
    EXPECT_EQ(pLive->hit.nPartitionOffset, 0);
    EXPECT_TRUE(pLive->hit.times.known[SFileTimes::Modified]);
    ExpectCarrier(strFat, *pLive, live);
    ASSERT_NE(result.ByPath("/zipped.png"), nullptr);
    ExpectCarrier(strFat, *result.ByPath("/zipped.png"), zipped);

    // the deleted entry's first character is gone: the file system keeps "_one.png"
    auto itGone =
        std::find_if(result.found.begin(), result.found.end(), [](const SFound& f) { return f.hit.bDeleted; });
    ASSERT_NE(itGone, result.found.end());
    EXPECT_EQ(itGone->hit.strFsPath, "/_one.png");
    EXPECT_EQ(itGone->hit.eLocation, EHitLocation::File);
    ExpectCarrier(strFat, *itGone, gone);

    const SFound* pLoose = result.Carved();
    ASSERT_NE(pLoose, nullptr);
    EXPECT_EQ(pLoose->hit.eLocation, EHitLocation::Unallocated);
    EXPECT_EQ(pLoose->hit.strFsPath, "");
    // A carved hit's id is built from the carrier's start in the stream and the carrier's length.
    EXPECT_EQ(pLoose->hit.strId, CEvidenceItem::CarvedId(nLoose, static_cast<int64_t>(loose.Build().size())));
    ExpectCarrier(strFat, *pLoose, loose);
}

TEST_F(EvidenceScanTest, ExtAndNtfsFilesWithTheirPayloadOffsets) {
    SKIP_WITHOUT_TOOL("mke2fs");
    SKIP_WITHOUT_TOOL("mkntfs");
    SKIP_WITHOUT_TOOL("ntfscp");
    const CPayloadWriter deep = Carrier("deep.txt", 9000);
    const std::string strExt = m_dir.File("ext.img");
    // A 4 MiB ext image holds the carrier two folders deep, with a plain file that must yield
    // nothing.
    ASSERT_TRUE(MakeExtImage(strExt, 4096, {{"/a/b/deep.png", deep.Build()}, {"/plain.txt", "plain"}}));
    SScanResult ext = Scan(strExt);
    EXPECT_TRUE(ext.errors.empty()) << ext.Errors();
    ASSERT_EQ(ext.found.size(), 1u);
    EXPECT_EQ(ext.found[0].hit.strFsPath, "/a/b/deep.png");
    EXPECT_EQ(ext.found[0].hit.strFileSystem, "ext");
    ExpectCarrier(strExt, ext.found[0], deep);

    // a carrier small enough for NTFS to keep inside its MFT entry, and one in clusters
    const CPayloadWriter big = Carrier("big.txt", 20000);
    CPayloadWriter small = Carrier("small.txt", 40);
    const std::string strNtfs = m_dir.File("ntfs.img");
    ASSERT_TRUE(MakeNtfsImage(strNtfs, 8192, {{"/big.png", big.Build()}, {"/small.png", small.Build()}}));
    // Both modes must give the same two hits, even Whole, which carves the entire stream.
    for (ECarving eCarving : {ECarving::Unclaimed, ECarving::Whole}) {
        SScanResult ntfs = Scan(strNtfs, eCarving);
        EXPECT_TRUE(ntfs.errors.empty()) << ntfs.Errors();
        ASSERT_EQ(ntfs.found.size(), 2u) << "a carrier in the MFT is not carved again";
        ASSERT_NE(ntfs.ByPath("/big.png"), nullptr);
        EXPECT_EQ(ntfs.ByPath("/big.png")->hit.strFileSystem, "ntfs");
        EXPECT_TRUE(ntfs.ByPath("/big.png")->hit.times.known[SFileTimes::Created]);
        ExpectCarrier(strNtfs, *ntfs.ByPath("/big.png"), big);
        const SFound* pSmall = ntfs.ByPath("/small.png");
        ASSERT_NE(pSmall, nullptr);
        // The carrier as read matches in full, even though its raw bytes in the image differ in
        // places.
        EXPECT_EQ(pSmall->strCarrier, small.Build());
        // the MFT entry's bytes in the raw stream, but for the last two of each sector, which its update
        // sequence takes
        const std::string strPayload = small.BuildPayload();
        const std::string strRaw = RawBytes(strNtfs, pSmall->hit.nPayloadOffset, strPayload.size());
        for (size_t i = 0; i < strPayload.size(); ++i)
            if ((pSmall->hit.nPayloadOffset + static_cast<int64_t>(i)) % 512 < 510) {
                ASSERT_EQ(strRaw[i], strPayload[i]) << "byte " << i;
            }
    }
}

TEST_F(EvidenceScanTest, PartitionsOfMbrAndGptDisksAndTheirOffsets) {
    SKIP_WITHOUT_TOOL("sfdisk");
    SKIP_WITHOUT_TOOL("mkfs.vfat");
    SKIP_WITHOUT_TOOL("mke2fs");
    const CPayloadWriter first = Carrier("first.txt");
    const CPayloadWriter second = Carrier("second.txt");
    // Both images are 2 MiB, so MakeDiskImage puts the first partition at byte 1048576 and the
    // second at 3145728.
    ASSERT_TRUE(MakeFatImage(m_dir.File("p1.img"), 2048, {{"/first.png", first.Build()}}));
    ASSERT_TRUE(MakeExtImage(m_dir.File("p2.img"), 2048, {{"/second.png", second.Build()}}));
    // The same two images go into an MBR disk and a GPT disk. GPT takes a type GUID and sfdisk's
    // alias in place of MBR type codes.
    for (bool bGpt : {false, true}) {
        SCOPED_TRACE(bGpt ? "GPT" : "MBR");
        const std::string strDisk = m_dir.File(bGpt ? "gpt.img" : "mbr.img");
        std::vector<int64_t> offsets;
        ASSERT_TRUE(MakeDiskImage(strDisk, bGpt,
                                  {{m_dir.File("p1.img"), bGpt ? "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7" : "0c"},
                                   {m_dir.File("p2.img"), bGpt ? "L" : "83"}},
                                  &offsets));
        SScanResult result = Scan(strDisk);
        EXPECT_TRUE(result.errors.empty()) << result.Errors();
        ASSERT_EQ(result.found.size(), 2u);
        ASSERT_NE(result.ByPath("/first.png"), nullptr);
        ASSERT_NE(result.ByPath("/second.png"), nullptr);
        // Each hit's partition offset must equal the byte offset that MakeDiskImage computed.
        EXPECT_EQ(result.ByPath("/first.png")->hit.nPartitionOffset, offsets[0]);
        EXPECT_EQ(result.ByPath("/second.png")->hit.nPartitionOffset, offsets[1]);
        // The ext hit's id must begin with "v", then the partition's byte offset, then "/i".
        EXPECT_EQ(result.ByPath("/second.png")->hit.strId.rfind("v" + std::to_string(offsets[1]) + "/i", 0), 0u);
        ExpectCarrier(strDisk, *result.ByPath("/first.png"), first);
        ExpectCarrier(strDisk, *result.ByPath("/second.png"), second);
    }
}

TEST_F(EvidenceScanTest, ADamagedBootSectorIsToldAndItsPartitionCarvedWhileTheOtherIsWalked) {
    SKIP_WITHOUT_TOOL("sfdisk");
    SKIP_WITHOUT_TOOL("mkfs.vfat");
    SKIP_WITHOUT_TOOL("mke2fs");
    const CPayloadWriter lost = Carrier("lost.txt");
    const CPayloadWriter kept = Carrier("kept.txt");
    ASSERT_TRUE(MakeFatImage(m_dir.File("p1.img"), 2048, {{"/lost.png", lost.Build()}}));
    ASSERT_TRUE(MakeExtImage(m_dir.File("p2.img"), 2048, {{"/kept.png", kept.Build()}}));
    const std::string strDisk = m_dir.File("disk.img");
    std::vector<int64_t> offsets;
    ASSERT_TRUE(MakeDiskImage(strDisk, false, {{m_dir.File("p1.img"), "0c"}, {m_dir.File("p2.img"), "83"}}, &offsets));
    // Zeroes the FAT partition's first sector and leaves the table and the ext partition
    // untouched.
    PatchFile(strDisk, offsets[0], std::string(512, '\0'));

    SScanResult result = Scan(strDisk);
    // Exactly one error is told, and the scan still goes on.
    ASSERT_EQ(result.errors.size(), 1u) << result.Errors();
    EXPECT_EQ(result.errors[0].eKind, ERunError::NotAnImage);
    EXPECT_NE(result.errors[0].strDetail.find("partition"), std::string::npos) << result.Errors();
    ASSERT_EQ(result.found.size(), 2u);
    ASSERT_NE(result.ByPath("/kept.png"), nullptr);
    ExpectCarrier(strDisk, *result.ByPath("/kept.png"), kept);
    // The FAT partition cannot be walked, so its carrier is found by carving and reported as lying
    // within that partition.
    const SFound* pCarved = result.Carved();
    ASSERT_NE(pCarved, nullptr);
    EXPECT_EQ(pCarved->hit.nPartitionOffset, offsets[0]);
    ExpectCarrier(strDisk, *pCarved, lost);
}

TEST_F(EvidenceScanTest, AGarbledPartitionTableIsToldAndTheWholeStreamCarved) {
    SKIP_WITHOUT_TOOL("sfdisk");
    SKIP_WITHOUT_TOOL("mke2fs");
    const CPayloadWriter inside = Carrier("inside.txt");
    ASSERT_TRUE(MakeExtImage(m_dir.File("p1.img"), 2048, {{"/inside.png", inside.Build()}}));
    const std::string strDisk = m_dir.File("disk.img");
    ASSERT_TRUE(MakeDiskImage(strDisk, false, {{m_dir.File("p1.img"), "83"}}));
    // the table's entries and its signature overwritten
    PatchFile(strDisk, 446, std::string(66, '\xEE'));

    SScanResult result = Scan(strDisk);
    ASSERT_EQ(result.errors.size(), 1u) << result.Errors();
    EXPECT_NE(result.errors[0].strDetail.find("neither a partition table nor a file system"), std::string::npos)
        << result.Errors();
    // With neither a table nor a file system recognised, the only hit is the carved one in
    // unallocated space.
    ASSERT_EQ(result.found.size(), 1u);
    EXPECT_EQ(result.found[0].hit.eLocation, EHitLocation::Unallocated);
    ExpectCarrier(strDisk, result.found[0], inside);
}

TEST_F(EvidenceScanTest, AFolderThatHoldsItsParentEndsNoWalkInALoop) {
    SKIP_WITHOUT_TOOL("mke2fs");
    SKIP_WITHOUT_TOOL("debugfs");
    const CPayloadWriter carrier = Carrier("once.txt");
    const std::string strExt = m_dir.File("ext.img");
    ASSERT_TRUE(MakeExtImage(strExt, 2048, {{"/a/b/once.png", carrier.Build()}}));
    std::string strOutput;
    // debugfs -w writes into the image. ln adds an entry "up" in /a/b that points at /a, so a walk
    // of /a/b leads back to /a.
    ASSERT_TRUE(RunTool("debugfs -w -R " + ShellQuote("ln /a /a/b/up") + " " + ShellQuote(strExt), &strOutput))
        << strOutput;
    // Carving is off, so only the walk can find the carrier. A single hit shows the walk ended and
    // reported the carrier once.
    SScanResult result = Scan(strExt, ECarving::None);
    ASSERT_EQ(result.found.size(), 1u);
    EXPECT_EQ(result.found[0].hit.strFsPath, "/a/b/once.png");
}

TEST_F(EvidenceScanTest, E01AndSplitRawReadAsTheRawImage) {
    SKIP_WITHOUT_TOOL("mkfs.vfat");
    SKIP_WITHOUT_TOOL("ewfacquirestream");
    SKIP_WITHOUT_TOOL("split");
    const CPayloadWriter carrier = Carrier("e01.txt");
    const std::string strFat = m_dir.File("fat.img");
    ASSERT_TRUE(MakeFatImage(strFat, 4096, {{"/e01.png", carrier.Build()}}));
    // The plain image's payload offset is the reference that the E01 and split copies must match.
    const SScanResult raw = Scan(strFat);
    ASSERT_EQ(raw.found.size(), 1u);

    std::string strOutput;
    // ewfacquirestream reads the image from stdin and writes disk.E01 into the temporary folder.
    ASSERT_TRUE(RunTool("ewfacquirestream -q -c fast -t " + ShellQuote(m_dir.File("disk")) + " < " + ShellQuote(strFat),
                        &strOutput))
        << strOutput;
    // The 4 MiB image becomes four 1 MiB pieces, split.001 to split.004, and the scan is given the
    // first.
    ASSERT_TRUE(RunTool("split -b 1M -d -a 3 --numeric-suffixes=1 " + ShellQuote(strFat) + " " +
                            ShellQuote(m_dir.File("split.")),
                        &strOutput))
        << strOutput;
    for (const std::string& strEvidence : {m_dir.File("disk.E01"), m_dir.File("split.001")}) {
        SCOPED_TRACE(strEvidence);
        const SScanResult result = Scan(strEvidence);
        EXPECT_TRUE(result.errors.empty()) << result.Errors();
        ASSERT_EQ(result.found.size(), 1u);
        EXPECT_EQ(result.found[0].hit.strFsPath, "/e01.png");
        EXPECT_EQ(result.found[0].hit.nPayloadOffset, raw.found[0].hit.nPayloadOffset);
        ExpectCarrier(strEvidence, result.found[0], carrier);
    }
}

TEST_F(EvidenceScanTest, CarvingTheWholeStreamFindsEachPayloadOnce) {
    SKIP_WITHOUT_TOOL("mkfs.vfat");
    const CPayloadWriter live = Carrier("live.txt");
    const std::string strFat = m_dir.File("fat.img");
    ASSERT_TRUE(MakeFatImage(strFat, 4096, {{"/live.png", live.Build()}}));
    const CPayloadWriter loose = Carrier("loose.txt", 1000);
    // A second carrier is written 8192 bytes before the end of the 4 MiB image.
    PatchFile(strFat, 4096 * 1024 - 8192, loose.Build());
    // With one thread and with four, whole carving must report the live carrier once, by its path,
    // and the loose one as carved.
    for (unsigned nThreads : {1u, 4u}) {
        const SScanResult result = Scan(strFat, ECarving::Whole, nThreads);
        ASSERT_EQ(result.found.size(), 2u);
        ASSERT_NE(result.ByPath("/live.png"), nullptr);
        ASSERT_NE(result.Carved(), nullptr);
        EXPECT_EQ(result.Carved()->hit.eLocation, EHitLocation::Unallocated);
        ExpectCarrier(strFat, *result.Carved(), loose);
    }
    // Without carving, only the live file's carrier is found.
    EXPECT_EQ(Scan(strFat, ECarving::None).found.size(), 1u);
}

// A trailer across the boundary between two reads, or between two segments of a split image, is found
// once, in any case, whether the image is mapped (raw, one file or split) or read piece by piece
// (E01); hits whose header does not parse or whose chunks do not walk to the trailer are dropped.
TEST_F(EvidenceScanTest, TrailersAcrossReadBoundariesAndFalseHits) {
    SKIP_WITHOUT_TOOL("split");
    SKIP_WITHOUT_TOOL("ewfacquirestream");
    // 4 MiB reads and 3 MiB split segments over a 12 MiB stream of zeros.
    constexpr int64_t nRead = 4 << 20;
    constexpr int64_t nSegment = 3 << 20;
    std::string strStream(3 * nRead, '\0');
    // carriers that start on a sector boundary and whose signature starts nBefore bytes before a
    // boundary: across a read's (3), whole before it with the payload size across it (9), across a
    // segment's (2)
    std::vector<std::pair<CPayloadWriter, int64_t>> carriers;
    // The boundaries at 4, 6 and 8 MiB come in increasing order, which is the order the hits must
    // come back in.
    for (auto [nBoundary, nBefore] : {std::pair{nRead, int64_t{3}}, {2 * nSegment, 2}, {2 * nRead, 9}}) {
        CPayloadWriter writer = Carrier("edge" + std::to_string(nBefore) + ".txt", 1500);
        writer.Damage().strSignature = nBefore == 3 ? "rt5093" : "Rt5093";
        // The carrier ends 11 bytes after a point nBefore bytes before the boundary. For 4 MiB
        // with nBefore 3, that is 8 bytes past byte 4194304.
        const int64_t nEnd = nBoundary - nBefore + 11;
        const int64_t nBase = static_cast<int64_t>(writer.Build().size());
        // Padding the header by (nEnd - nBase) % 512 bytes moves the carrier's start onto a
        // multiple of 512, which the assertion below checks.
        writer.Damage().nHeaderPadding = static_cast<size_t>((nEnd - nBase) % 512);
        const std::string strCarrier = writer.Build();
        const int64_t nStart = nEnd - static_cast<int64_t>(strCarrier.size());
        ASSERT_EQ(nStart % 512, 0);
        strStream.replace(static_cast<size_t>(nStart), strCarrier.size(), strCarrier);
        carriers.emplace_back(writer, nStart);
    }
    // a signature with an impossible size, and a carrier whose chunk length misses the trailer
    strStream.replace(10 << 20, 11, std::string("RT5093\0\0\x10\0\0", 11));
    CPayloadWriter broken = Carrier("broken.txt", 800);
    // The first chunk's length is set to 700, so the chunk walk misses the trailer and this hit is
    // dropped.
    broken.Damage().chunkLengths[{0, 0}] = 700;
    strStream.replace(11 << 20, broken.Build().size(), broken.Build());

    const std::string strRaw = m_dir.File("stream.raw");
    WriteFileBytes(strRaw, strStream);
    std::string strOutput;
    // Four 3 MiB segments, stream.001 to stream.004, put segment boundaries at 3, 6 and 9 MiB.
    ASSERT_TRUE(RunTool("split -b 3M -d -a 3 --numeric-suffixes=1 " + ShellQuote(strRaw) + " " +
                            ShellQuote(m_dir.File("stream.")),
                        &strOutput))
        << strOutput;
    ASSERT_TRUE(RunTool(
        "ewfacquirestream -q -c fast -t " + ShellQuote(m_dir.File("stream")) + " < " + ShellQuote(strRaw), &strOutput))
        << strOutput;
    // The raw file, the split set and the E01 are each scanned with one thread and with three.
    for (const std::string& strEvidence : {strRaw, m_dir.File("stream.001"), m_dir.File("stream.E01")}) {
        for (unsigned nThreads : {1u, 3u}) {
            SCOPED_TRACE(strEvidence + " on " + std::to_string(nThreads) + " threads");
            const SScanResult result = Scan(strEvidence, ECarving::Whole, nThreads);
            EXPECT_TRUE(result.errors.empty()) << result.Errors();
            // Whole carving covers the full 12 MiB, and the last progress report counts all of it
            // as carved.
            EXPECT_EQ(result.progress.nToCarve, static_cast<int64_t>(strStream.size()));
            EXPECT_EQ(result.progress.nCarved, result.progress.nToCarve);
            // Three hits must come back, in stream order, matched by index with the carriers; the
            // two broken candidates give nothing.
            ASSERT_EQ(result.found.size(), 3u);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(result.found[i].hit.strId,
                          CEvidenceItem::CarvedId(carriers[i].second,
                                                  static_cast<int64_t>(carriers[i].first.Build().size())));
                ExpectCarrier(strEvidence, result.found[i], carriers[i].first);
            }
        }
    }
}

} // namespace
