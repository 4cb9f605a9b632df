// SPDX-License-Identifier: MIT
// The Sleuth Kit's handles of an evidence scan (the image, its volume system, a file system, a folder, a file),
// each owned by a unique_ptr that closes it with the library's own function, on every path.
#pragma once

#include <tsk/libtsk.h>

#include <memory>

struct STskImageCloser {
    void operator()(TSK_IMG_INFO* pImage) const { tsk_img_close(pImage); }
};
struct STskVolumeSystemCloser {
    void operator()(TSK_VS_INFO* pVolumes) const { tsk_vs_close(pVolumes); }
};
struct STskFileSystemCloser {
    void operator()(TSK_FS_INFO* pFileSystem) const { tsk_fs_close(pFileSystem); }
};
struct STskDirCloser {
    void operator()(TSK_FS_DIR* pDir) const { tsk_fs_dir_close(pDir); }
};
struct STskFileCloser {
    void operator()(TSK_FS_FILE* pFile) const { tsk_fs_file_close(pFile); }
};
using CTskImage = std::unique_ptr<TSK_IMG_INFO, STskImageCloser>;
using CTskVolumeSystem = std::unique_ptr<TSK_VS_INFO, STskVolumeSystemCloser>;
using CTskFileSystem = std::unique_ptr<TSK_FS_INFO, STskFileSystemCloser>;
using CTskDir = std::unique_ptr<TSK_FS_DIR, STskDirCloser>;
using CTskFile = std::unique_ptr<TSK_FS_FILE, STskFileCloser>;
