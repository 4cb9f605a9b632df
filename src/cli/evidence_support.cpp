// SPDX-License-Identifier: MIT
// A build that reads evidence: the scan command, and items EVIDENCE@ID wherever a carrier is named.
#include "carrier_copy.h"
#include "carrier_item.h"
#include "cli_command.h"
#include "evidence_item.h"
#include "json_writer.h"
#include "optional_commands.h"
#include "output_file.h"
#include "scan_command.h"

namespace {

// A carrier named as EVIDENCE@ID. The item is opened inside the evidence and copied to the
// temporary folder, and Path hands out that copy for the rest of the program to read.
class CEvidenceCarrierItem : public CCarrierItem {
public:
    CRunError Open(const std::string& strArg, const std::string& strEvidence, const std::string& strId) {
        m_strEvidence = strEvidence;
        m_strId = strId;
        if (CRunError error = m_item.Open(strEvidence, strId)) {
            // The error is made to name the whole argument as typed, so the user sees which
            // EVIDENCE@ID failed.
            error.strPath = strArg;
            return error;
        }
        // The copy's error, if any, is returned as it is; on success, Path gives the copy.
        return m_copy.Make(m_item.Source(), TempFolder(), strArg);
    }

    const std::string& Path() const override { return m_copy.Path(); }
    void AddJsonFields(CJsonObject& json) const override {
        // The SHA-256 is the one computed for the copy.
        json.String("item", m_strId).String("evidence", m_strEvidence).String("sha256", m_copy.Sha256());
    }
    int AddKeys(COfflineKeyStore& store) const override { return m_item.CollectKeys(store); }

private:
    std::string m_strEvidence;
    std::string m_strId;
    CEvidenceItem m_item;
    CCarrierCopy m_copy;
};

} // namespace

void AddOptionalCommands(std::vector<std::unique_ptr<CCliCommand>>& commands) {
    commands.push_back(std::make_unique<CScanCommand>());
}

// Checks only the form of the argument; nothing is opened.
bool IsCarrierItem(const std::string& strArg) {
    std::string strEvidence;
    std::string strId;
    return CEvidenceItem::Split(strArg, strEvidence, strId);
}

// There are three outcomes: null with an empty error when strArg has no EVIDENCE@ID form, null
// with the error when opening or copying fails, or the opened item.
std::unique_ptr<CCarrierItem> OpenCarrierItem(const std::string& strArg, CRunError& error) {
    error = {};
    std::string strEvidence;
    std::string strId;
    if (!CEvidenceItem::Split(strArg, strEvidence, strId))
        return nullptr;
    auto pItem = std::make_unique<CEvidenceCarrierItem>();
    error = pItem->Open(strArg, strEvidence, strId);
    if (error)
        return nullptr;
    return pItem;
}
