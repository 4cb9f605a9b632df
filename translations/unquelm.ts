<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>CDlgExtract</name>
    <message>
        <source>Target Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder the hidden files are written to; Enter starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chooses the target folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removes the hidden files from the image instead of extracting them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password of the hidden files; Enter starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress of the run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the output directory for this video file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pre-UnQuelming/Cleaning requirement Checking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UnQuelming Starting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UnQuelming %1 file of %2 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UnCompressing %1 file of %2 files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDlgFileList</name>
    <message>
        <source>File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files in the image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name and size of each hidden file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files In Quelmed Image</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDlgImage</name>
    <message>
        <source>All Supported Image Files|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.pcx;*.tga;*.tif;*.tiff|Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg;*.jpeg)|*.jpg;*.jpeg|Gif Media(*.gif)|*.gif|PNG File(*.png)|*.png|PCX File(*.pcx)|*.pcx|TGA File(*.tga)|*.tga|TIFF Files (*.tif;*.tiff)|*.tif;*.tiff|All files (*)|*||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Image File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The carrier image opened with Open; Enter goes on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chooses the carrier image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The opened image, scaled to fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Info:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDlgWelcome</name>
    <message>
        <source>Select Operation Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the program&apos;s web site in the browser</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDlgWizard</name>
    <message>
        <source>Goes back to the previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goes on to the next page; on the last page, extracts or cleans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closes the wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the menu with help, support and the About box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The wizard&apos;s side picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help menu</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CWindowsKeysButton</name>
    <message>
        <source>Windows keys…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the hidden files with the keys of the Windows account that protected them</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CWindowsKeysDialog</name>
    <message>
        <source>Browse…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Key folder (Protect, &lt;SID&gt; or S-1-5-18):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from the folder&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;SID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Account password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;DPAPI_SYSTEM file:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File RaDozozez</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  &gt;&gt; Unquelm can restore your secret data from image files, only the person who  has correct right can release the data.

  &gt;&gt; Clean the image file will remove the data from it. In another words, the data will be remove when you have correct password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click &quot;Open&quot; button to select image:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Preview: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Info:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Del All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click &quot;Browse&quot; to Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protected fiile, enter the password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(C) 2026 The UnQuelm developers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>     Can&apos;t create temporary file for compressing, please insure there is enough space in your temp directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a valid image file first!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Unquelm/Cleaned Successfully!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The target directory isn&apos;t exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no file quelmed in this image file, please select another one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file don&apos;t contain quelmed files!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect password, further action is stopped!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error occured during reading the source image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hidden files are protected for a Windows account; they can only be opened on that account or with its keys.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These hidden files are damaged: their written length differs from their stated size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These hidden files were not written:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the folder with the copied master key files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read the DPAPI_SYSTEM file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t write to file </source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
