// SPDX-License-Identifier: MIT
#include "info_command.h"

#include "carrier_item.h"
#include "cli_report.h"
#include "info_record.h"
#include "offline_key_store.h"
#include "output_file.h"
#include "path_source.h"
#include "standard_streams.h"

#include <CLI/CLI.hpp>

#include <condition_variable>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

namespace {

// Examines the files of source on nThreads threads and hands each record to show in the files' order.
// Workers run at most a window of files ahead of the one shown next, so memory stays flat however
// many files there are.
class CInOrderExaminer {
public:
    // The window has four slots per thread plus four: with 2 threads, 12 records can be finished
    // or in progress ahead of the one shown next.
    CInOrderExaminer(CPathSource& source, unsigned nThreads, const COfflineKeyStore* pKeys)
        : m_source(source), m_nThreads(nThreads), m_pKeys(pKeys) {
        m_window.resize(4 * size_t{nThreads} + 4);
    }

    // show returns false when no more records are wanted (the report cannot be written).
    template <typename Show> void Run(Show show) {
        // The workers start here and are joined before Run returns, so show is called only on the
        // calling thread and needs no lock of its own.
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < m_nThreads; ++i)
            workers.emplace_back([this] { Work(); });
        for (;;) {
            SInfoRecord record;
            {
                std::unique_lock lock(m_mutex);
                // The next record to show always sits in slot m_nShown modulo the window size,
                // because workers store index n in slot n modulo that size.
                auto& slot = m_window[m_nShown % m_window.size()];
                // Waits until that record is ready, or until the source is exhausted and every
                // path taken has been shown.
                m_changed.wait(lock, [&] { return slot.has_value() || (m_bSourceDone && m_nShown == m_nTaken); });
                // An empty slot after the wait means nothing is left to show.
                if (!slot)
                    break;
                record = std::move(*slot);
                slot.reset();
                ++m_nShown;
            }
            // Freeing a slot lets a worker that is blocked on a full window take another path.
            m_changed.notify_all();
            // show runs outside the lock, so workers keep examining while a record is printed.
            if (!show(record)) {
                std::lock_guard lock(m_mutex);
                // Marking the source done stops workers from taking more paths; examinations
                // already under way still finish, and their records are never shown.
                m_bSourceDone = true;
                break;
            }
        }
        // Wakes any worker still waiting so it sees the source is done and returns before the
        // join.
        m_changed.notify_all();
        for (auto& worker : workers)
            worker.join();
    }

private:
    // A path, or an item inside evidence examined on its copy.
    SInfoRecord ExamineArgument(const std::string& strPath) {
        // OpenCarrierItem gives null with no error when the argument is no evidence item; then the
        // argument is examined as a plain path.
        CRunError itemError;
        const std::unique_ptr<CCarrierItem> pItem = OpenCarrierItem(strPath, itemError);
        if (!pItem && !itemError)
            return ExamineFile(strPath, m_pKeys);
        SInfoRecord record;
        if (pItem)
            record = ExamineFile(pItem->Path(), m_pKeys);
        else
            record.strError = RunErrorReason(itemError);
        // The record shows the argument as given, not the path of the copy that was examined.
        record.strPath = strPath;
        return record;
    }

    void Work() {
        for (;;) {
            std::string strPath;
            size_t nIndex = 0;
            {
                std::unique_lock lock(m_mutex);
                // A worker takes a path only while fewer than window-size records are taken but
                // not yet shown. With 12 slots and 3 shown, indices up to 14 may be taken, and
                // index 14 reuses slot 2, whose record was already shown.
                m_changed.wait(lock, [&] { return m_bSourceDone || m_nTaken < m_nShown + m_window.size(); });
                if (m_bSourceDone)
                    return;
                // Paths are drawn under the lock, so one thread at a time reads the source and the
                // indices follow its order.
                if (!m_source.Next(strPath)) {
                    // The first worker to exhaust the source marks it done and wakes the other
                    // workers and Run.
                    m_bSourceDone = true;
                    m_changed.notify_all();
                    return;
                }
                nIndex = m_nTaken++;
            }
            // The examination runs without the lock, so several files are examined at once.
            SInfoRecord record = ExamineArgument(strPath);
            {
                std::lock_guard lock(m_mutex);
                m_window[nIndex % m_window.size()] = std::move(record);
            }
            m_changed.notify_all();
        }
    }

    CPathSource& m_source;
    unsigned m_nThreads;
    const COfflineKeyStore* m_pKeys;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<SInfoRecord>> m_window;
    size_t m_nTaken = 0;
    size_t m_nShown = 0;
    bool m_bSourceDone = false;
};

} // namespace

std::string CInfoCommand::Description() const {
    return "Shows the facts of each image: format, size, whether files are hidden in it, and which.\n"
           "The hidden files are found from the payload's trailer and header alone, so a payload after\n"
           "a damaged or unknown image is still reported. With --json, one JSON object per file\n"
           "(JSON Lines, schema 1) is printed in the order the files were given. Exit code 0 when every\n"
           "file could be read and is an image or holds hidden files, 4 otherwise.\n\n"
           "For a payload protected by user or machine profile, the master key it needs is shown, and with\n"
           "--windows-keys whether those keys hold it and whether the given secrets open it (no prompt).";
}

// The fields are reset before binding, so a command defined again starts from the defaults.
void CInfoCommand::DefineOptions(CLI::App& app) {
    m_paths.clear();
    m_strFilesFrom.clear();
    m_bJson = m_bRecursive = m_bNull = false;
    app.add_option("PATH", m_paths, "images to examine (folders need --recursive)");
    app.add_flag("--json", m_bJson, "print one JSON object per file (JSON Lines)");
    app.add_flag("-r,--recursive", m_bRecursive, "walk folders, sorted, without following links");
    app.add_option("--files-from", m_strFilesFrom, "read the paths to examine from FILE ('-': standard input)")
        ->type_name("FILE");
    app.add_flag("-0,--null", m_bNull, "paths in --files-from end with a NUL byte instead of a line end");
    DefineJobsOption(app, m_nJobs, "examine");
    m_windowsKeys.Define(app);
}

// Sets up the path source, the optional keys and the run-error sink, then prints each record as
// the examiner hands it over. A failure to read the list is checked only after the run.
int CInfoCommand::Execute(std::ostream& out, std::ostream& err) {
    if (m_paths.empty() && m_strFilesFrom.empty())
        return UsageError(err, "no PATH given");
    // The list file and its stream are made before the branches so they outlive source, which
    // reads through pList for the whole run.
    CStreamInput listFile;
    std::istream listStream(&listFile);
    std::istream* pList = nullptr;
    if (m_strFilesFrom == "-") {
        pList = &m_in;
    } else if (!m_strFilesFrom.empty()) {
        int nError = 0;
        if (!listFile.Open(m_strFilesFrom, nError))
            return UsageError(err, "cannot read the list " + EscapeControls(m_strFilesFrom) + ": " +
                                       SystemErrorText(nError));
        pList = &listStream;
    }
    // Paths in the list end with NUL under --null and with a line end otherwise.
    CPathSource source(m_paths, pList, m_bNull ? '\0' : '\n', m_bRecursive);
    std::shared_ptr<COfflineKeyStore> pKeys;
    // Keys are loaded only with --windows-keys; otherwise pKeys stays null and ExamineFile is
    // passed null.
    if (m_windowsKeys.Given()) {
        std::string strError;
        pKeys = m_windowsKeys.Load(strError);
        if (!pKeys)
            return UsageError(err, strError);
    }

    // a damaged header is reported while its file is examined: it goes to the record of that file
    CRunErrorSinkGuard runErrors(InfoRunErrorSink);
    // Cleared by any record that is not examined; only the calling thread touches it, because show
    // runs there.
    bool bAllExamined = true;
    CInOrderExaminer examiner(source, m_nJobs, pKeys.get());
    examiner.Run([&](const SInfoRecord& record) {
        // a report that cannot be written is not worth examining more files for
        if (!out)
            return false;
        if (!record.IsExamined())
            bAllExamined = false;
        // A damaged payload is reported on err in addition to whatever the record prints.
        if (record.bDamaged)
            err << "unquelm-cli: " << EscapeControls(record.strPath) << ": " << EscapeControls(record.strError) << "\n";
        for (const std::string& strWarning : record.warnings)
            err << "unquelm-cli: " << EscapeControls(record.strPath) << ": " << EscapeControls(strWarning) << "\n";
        if (m_bJson) {
            // With --json every record is printed, unreadable ones too, so there is one line per
            // file, in the order given.
            out << InfoJsonLine(record) << std::flush;
        } else if (record.IsExamined()) {
            out << InfoText(record) << "\n" << std::flush;
        } else {
            // A readable file that is neither an image nor a carrier is called not a readable
            // image; an unreadable one gives its reason.
            err << "unquelm-cli: " << EscapeControls(record.strPath) << ": "
                << EscapeControls(record.bReadable ? "not a readable image" : record.strError) << "\n";
        }
        return true;
    });
    // a list that fails part-way must not pass for a shorter one
    if (pList != nullptr && ReadErrorOf(*pList) != 0)
        return UsageError(err, "cannot read the list " +
                                   EscapeControls(m_strFilesFrom == "-" ? "from standard input" : m_strFilesFrom) +
                                   ": " + SystemErrorText(ReadErrorOf(*pList)));
    // The exit code depends only on whether every record counted as examined.
    return bAllExamined ? g_nExitSuccess : g_nExitNotAnImage;
}
