// SPDX-License-Identifier: MIT
// Runs unquelm-cli in-process on arguments and a password source taken from the input. The first byte
// chooses the command (info, test, extract, clean, help, or the first argument as given), the second
// the work folder: its low three bits the carrier image.png (none, streams, AES, DES, zip, zip under
// AES, an image without payload, a payload of the profile mode), then -o out put in front of the
// arguments of extract, an existing out/a.txt, and the password line made longer than 64 KiB (not for
// info). The rest
// is split at NUL bytes: the last piece is the text of the file "password" and of standard input,
// the others are the arguments.
//
// The command runs inside a fresh work folder with no terminal (no prompt can be reached); every
// argument is made a name inside it ('/' and ".." are taken out, on Windows the backslash and ':' too),
// and the list of --files-from is standard input or the password file, its paths made names too. Aborts
// when anything is written beside the work folder, a temporary file is left, or info, test, help or an
// unknown command changes the work folder.
#include "fuzz_reports.h"

#include "clean_command.h"
#include "cli_command.h"
#include "extract_command.h"
#include "info_command.h"
#include "test_command.h"

#include "file_name_rules.h"

#include "payload_writer.h"
#include "protector.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t g_nMaxArguments = 32;

void Fail(const std::string& strWhat) {
    std::fprintf(stderr, "%s\n", strWhat.c_str());
    std::abort();
}

// The carriers, built once: the writer's AES and DES runs are slow.
std::array<std::string, 8> MakeCarriers() {
    const CPayloadWriter image = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    std::unique_ptr<CProtector> pDes(CreateProtector(1));
    std::array<std::string, 8> carriers;
    CPayloadWriter streams = image;
    carriers[1] =
        streams.SetChunkSizes({3, 7}).AddFile("a.txt", "alpha").AddFile("dir\\b.bin", std::string(40, '\1')).Build();
    CPayloadWriter aes = image;
    carriers[2] = aes.SetMode(2).SetProtector(pAes.get(), "fuzz").AddFile("a.txt", "alpha, protected").Build();
    CPayloadWriter des = image;
    carriers[3] = des.SetMode(1).SetProtector(pDes.get(), "fuzz").SetChunkSizes({8}).AddFile("d.txt", "des").Build();
    CPayloadWriter zip = image;
    carriers[4] = zip.AddFile("a.txt", "alpha").AddFile("d\\e.txt", "epsilon").SetZipStream().Build();
    CPayloadWriter aesZip = image;
    carriers[5] = aesZip.SetMode(2)
                      .SetProtector(pAes.get(), "fuzz")
                      .SetChunkSizes({50})
                      .AddFile("a.txt", "alpha")
                      .AddFile("d\\e.txt", "epsilon")
                      .SetZipStream()
                      .Build();
    carriers[6] = image.Image();
    CPayloadWriter profile = image;
    carriers[7] = profile.SetMode(3).SetVerifier("00112233445566778899AABBCCDDEEFF").AddFile("p.txt", "p").Build();
    return carriers;
}

// A name inside the current folder: no separator and no "..", so nothing can lead out of it. On
// Windows a backslash separates too, and a colon names a drive or a stream.
std::string InsideName(std::string strText) {
    const bool bWindows = FileSystemNameRules() == ENameRules::Windows;
    for (size_t i = 0; i < strText.size(); ++i)
        if (strText[i] == '/' || (i > 0 && strText[i] == '.' && strText[i - 1] == '.') ||
            (bWindows && (strText[i] == '\\' || strText[i] == ':')))
            strText[i] = '_';
    return strText;
}

// The list of --files-from is only standard input or the password file, never a file the run made.
void KeepListsInside(std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--files-from" && i + 1 < args.size() && args[i + 1] != "-")
            args[i + 1] = "password";
        else if (args[i].rfind("--files-from=", 0) == 0 && args[i] != "--files-from=-")
            args[i] = "--files-from=password";
    }
}

// Every file below the folder with its bytes (folders as "/"), to tell whether a run changed it.
std::map<std::string, std::string> Snapshot(const std::string& strFolder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(strFolder)) {
        std::string strPath = entry.path().string();
        files[strPath] = entry.is_directory() ? std::string("/") : ReadFileBytes(strPath);
    }
    return files;
}

class CCliWorkFolder {
public:
    CCliWorkFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int nTry = 0; nTry < 100 && m_strRoot.empty(); ++nTry) {
            const std::filesystem::path folder = base / ("unquelm-cli-fuzz-" + std::to_string(random()));
            if (std::filesystem::create_directory(folder))
                m_strRoot = Utf8Of(folder);
        }
        if (m_strRoot.empty())
            std::abort();
        std::filesystem::create_directory(Temp());
        SetEnvironmentValue(TempFolderVariable(), Temp().c_str());
    }
    ~CCliWorkFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_strRoot, error);
    }
    CCliWorkFolder(const CCliWorkFolder&) = delete;
    CCliWorkFolder& operator=(const CCliWorkFolder&) = delete;

    std::string Work() const { return m_strRoot + "/work"; }
    std::string Temp() const { return m_strRoot + "/tmp"; }

    // Empties the work folder and fills it afresh.
    void Prepare(const std::string* pCarrier, const std::string& strPassword, bool bExistingOutput) const {
        std::filesystem::remove_all(Work());
        std::filesystem::create_directory(Work());
        if (pCarrier != nullptr)
            WriteFileBytes(Work() + "/image.png", *pCarrier);
        WriteFileBytes(Work() + "/password", strPassword);
        if (bExistingOutput) {
            std::filesystem::create_directory(Work() + "/out");
            WriteFileBytes(Work() + "/out/a.txt", "old");
        }
    }

    // Aborts when anything is beside the work folder or left in the temporary folder.
    void Check() const {
        for (const auto& entry : std::filesystem::directory_iterator(m_strRoot)) {
            std::string strName = entry.path().filename().string();
            if (strName != "work" && strName != "tmp")
                Fail("written outside the work folder: " + entry.path().string());
        }
        if (!std::filesystem::is_empty(Temp()))
            Fail("a temporary file was left behind");
    }

private:
    std::string m_strRoot;
};

// Runs inside the folder and comes back, so that relative names are the folder's.
class CInFolder {
public:
    explicit CInFolder(const std::string& strFolder) : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(PathOf(strFolder));
    }
    ~CInFolder() { std::filesystem::current_path(m_previous); }
    CInFolder(const CInFolder&) = delete;
    CInFolder& operator=(const CInFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static const std::array<std::string, 8> carriers = MakeCarriers();
    static CCliWorkFolder work;
    SilenceReports();
    if (nSize < 2)
        return 0;
    const int nCommand = pData[0] % 6;
    const uint8_t nSetup = pData[1];

    // the pieces: arguments, then the password text
    std::vector<std::string> pieces;
    std::string strRest(reinterpret_cast<const char*>(pData + 2), nSize - 2);
    for (size_t nStart = 0;;) {
        size_t nEnd = strRest.find('\0', nStart);
        pieces.push_back(strRest.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + 1;
    }
    std::string strPassword = pieces.back();
    pieces.pop_back();
    if (pieces.size() > g_nMaxArguments)
        return 0;
    std::vector<std::string> args;
    for (const std::string& strPiece : pieces)
        args.push_back(InsideName(strPiece));
    if (nCommand == 0) {
        // info reads paths from its list: they are names inside the work folder too
        KeepListsInside(args);
        strPassword = InsideName(strPassword);
    }
    // a password line over 64 KiB; not for info, where the text is a list of files to examine
    if ((nSetup & 32) != 0 && nCommand != 0 && !strPassword.empty()) {
        while (strPassword.size() <= 64 * 1024)
            strPassword += strPassword;
    }

    const size_t nCarrier = nSetup & 7;
    work.Prepare(nCarrier == 0 ? nullptr : &carriers[nCarrier], strPassword, (nSetup & 16) != 0);
    const bool bReadOnly = nCommand == 0 || nCommand == 1 || nCommand >= 4;
    std::map<std::string, std::string> before;
    if (bReadOnly)
        before = Snapshot(work.Work());

    std::istringstream in(strPassword);
    std::ostringstream out, err;
    {
        CInFolder inside(work.Work());
        if (nCommand == 0) {
            CInfoCommand command(in);
            command.Run(args, out, err);
        } else if (nCommand <= 3) {
            std::unique_ptr<CRunCommand> pCommand;
            if (nCommand == 1)
                pCommand = std::make_unique<CTestCommand>(in);
            else if (nCommand == 2)
                pCommand = std::make_unique<CExtractCommand>(in);
            else
                pCommand = std::make_unique<CCleanCommand>(in);
            // not a terminal: no bar, and never a prompt
            pCommand->SetTerminal(false, false);
            if (nCommand == 2 && (nSetup & 8) != 0)
                args.insert(args.begin(), {"-o", "out"});
            pCommand->Run(args, out, err);
        } else {
            if (nCommand == 4)
                args.insert(args.begin(), "help");
            // the commands read the process's standard input: they run only through the branches above;
            // recover also reads it, and a mask may ask for a search of any length
            for (const char* szName : {"info", "test", "extract", "clean", "recover"})
                if (!args.empty() && args[0] == szName)
                    return 0;
            RunCli(args, out, err);
        }
    }
    work.Check();
    if (bReadOnly && Snapshot(work.Work()) != before)
        Fail("a command that writes nothing changed the work folder");
    return 0;
}
