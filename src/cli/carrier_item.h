// SPDX-License-Identifier: MIT
// A carrier named on the command line as an item inside evidence, EVIDENCE@ID, where the build reads
// evidence: its bytes are copied out of the evidence into a temporary file that has no name on disk,
// and the ordinary probe and run read that copy by its path. The evidence itself is only ever read.
#pragma once

#include "run_error.h"

#include <memory>
#include <string>

class CJsonObject;
class COfflineKeyStore;

class CCarrierItem {
public:
    virtual ~CCarrierItem() = default;
    // The path by which the probe and the run read the carrier, while the item lives.
    virtual const std::string& Path() const = 0;
    // The item's fields of a JSON result: item (the ID), evidence (its path) and sha256 (of the
    // carrier's bytes).
    virtual void AddJsonFields(CJsonObject& json) const = 0;
    // Adds the data-protection keys that the item's evidence holds to store; how many were added.
    virtual int AddKeys(COfflineKeyStore& store) const = 0;
};

// True when strArg names an item rather than a file (never in a build that reads no evidence).
bool IsCarrierItem(const std::string& strArg);
// Opens strArg as an item: null when it names none; else the item, or null with error saying why it
// cannot be read.
std::unique_ptr<CCarrierItem> OpenCarrierItem(const std::string& strArg, CRunError& error);
