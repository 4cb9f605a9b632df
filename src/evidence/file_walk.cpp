// SPDX-License-Identifier: MIT
#include "file_walk.h"

#include "evidence_file_system.h"
#include "tsk_error.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

struct SFolder {
    TSK_INUM_T nAddress;
    std::string strPath; // "" for the root
    bool bDeleted;
};

struct SFolderVisit {
    const SFolder* pFolder;
    const CFileWalk::Visitor* pVisit;
    std::vector<SFolder>* pPending;
    bool bStopped = false;
};

bool IsDotName(const char* szName) {
    return std::strcmp(szName, ".") == 0 || std::strcmp(szName, "..") == 0;
}

TSK_WALK_RET_ENUM VisitName(TSK_FS_FILE* pFile, const char* /*szPath*/, void* pContext) {
    auto* pVisit = static_cast<SFolderVisit*>(pContext);
    const TSK_FS_NAME* pName = pFile->name;
    if (pName == nullptr || pName->name == nullptr || IsDotName(pName->name))
        return TSK_WALK_CONT;
    const bool bNameDeleted = (pName->flags & TSK_FS_NAME_FLAG_UNALLOC) != 0;
    const bool bDeleted = pVisit->pFolder->bDeleted || bNameDeleted;
    std::string strPath = pVisit->pFolder->strPath + "/" + pName->name;
    const TSK_FS_META* pMeta = pFile->meta;
    if (pMeta == nullptr)
        return TSK_WALK_CONT;
    // a deleted name whose metadata entry was taken again names another file's content
    if (bNameDeleted && (pMeta->flags & TSK_FS_META_FLAG_ALLOC) != 0)
        return TSK_WALK_CONT;
    if (TSK_FS_IS_DIR_META(pMeta->type)) {
        pVisit->pPending->push_back({pName->meta_addr, std::move(strPath), bDeleted});
        return TSK_WALK_CONT;
    }
    if (pMeta->type != TSK_FS_META_TYPE_REG)
        return TSK_WALK_CONT;
    if (!(*pVisit->pVisit)({pFile, std::move(strPath), bDeleted})) {
        pVisit->bStopped = true;
        return TSK_WALK_STOP;
    }
    return TSK_WALK_CONT;
}

} // namespace

bool CFileWalk::Run(const Visitor& visit, const ErrorSink& error) {
    TSK_FS_INFO* pFs = m_fileSystem.Handle();
    std::vector<SFolder> pending{{pFs->root_inum, "", false}};
    std::unordered_set<TSK_INUM_T> entered;
    const auto eFlags =
        static_cast<TSK_FS_DIR_WALK_FLAG_ENUM>(TSK_FS_DIR_WALK_FLAG_ALLOC | TSK_FS_DIR_WALK_FLAG_UNALLOC);
    while (!pending.empty()) {
        const SFolder folder = std::move(pending.back());
        pending.pop_back();
        if (!entered.insert(folder.nAddress).second)
            continue;
        std::vector<SFolder> subfolders;
        SFolderVisit folderVisit{&folder, &visit, &subfolders};
        ClearTskError();
        if (tsk_fs_dir_walk(pFs, folder.nAddress, eFlags, VisitName, &folderVisit) != 0) {
            // a deleted folder's entries are often overwritten: only a live folder's failure is told
            if (!folder.bDeleted)
                error(TskError(m_strEvidence, "the folder " + (folder.strPath.empty() ? "/" : folder.strPath) +
                                                  " of the file system at byte " +
                                                  std::to_string(m_fileSystem.Offset()) + " cannot be read"));
            else
                ClearTskError();
        }
        if (folderVisit.bStopped)
            return false;
        // the subfolders are walked in the order they were listed
        pending.insert(pending.end(), std::make_move_iterator(subfolders.rbegin()),
                       std::make_move_iterator(subfolders.rend()));
    }
    return true;
}
