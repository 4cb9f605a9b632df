// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the readers of the offline data-protection service. The first byte chooses
// what the rest is: 0 a blob, 1 a master key file, 2 the text of a secret file (decrypted master key
// lines, a DPAPI_SYSTEM secret, an account hash). A blob or key that parses is also opened with the
// fixed keys the seed corpus was made with, so the decryption paths are reached too.
#include "account_secrets.h"
#include "dpapi_blob.h"
#include "master_key_file.h"
#include "offline_key_store.h"

#include <cstdlib>
#include <string>

namespace {

// The seeds' master key, pre-key and entropy (see make_corpus).
const std::string g_strMasterKey(64, 'K');
const std::string g_strPreKey(20, 'P');
constexpr char g_szEntropy[] = "fuzz";
// Opening a master key costs its rounds; a fuzzed count is not worth waiting for.
constexpr uint32_t g_nMaxFuzzRounds = 2000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize == 0)
        return 0;
    const std::string strInput(reinterpret_cast<const char*>(pData) + 1, nSize - 1);
    std::string strError;
    switch (pData[0] % 3) {
    case 0: {
        CDpapiBlob blob;
        if (!blob.Parse(strInput, strError))
            break;
        if (blob.MasterKeyGuid().size() != 36)
            std::abort();
        std::string strPlain;
        if (blob.Open(g_strMasterKey, g_szEntropy, strPlain) == EBlobOpen::Opened && strPlain.size() >= strInput.size())
            std::abort();
        break;
    }
    case 1: {
        CMasterKeyFile file;
        if (!file.Parse(strInput, strError) || file.Rounds() > g_nMaxFuzzRounds)
            break;
        std::string strMasterKey;
        if (file.Open(g_strPreKey, strMasterKey) && strMasterKey.size() != g_nMasterKeyLength)
            std::abort();
        break;
    }
    default: {
        COfflineKeyStore store;
        store.AddMasterKeyLines(strInput, strError);
        SDpapiSystem system;
        ParseDpapiSystem(strInput, system, strError);
        SAccountSecret secret;
        AccountSecretFromHashText(strInput, secret, strError);
        break;
    }
    }
    return 0;
}
