/*
 * Derives all of a batch's names from one stem. For job "Poster" and number 7, the stem
 * "@Poster_0007" gives "@Poster_0007.kpj", "~@Poster_0007.kpj" and the page base name
 * "@Poster_0007#".
 */
#include "tazu/ripfile/RIPJobNames.h"

#include "Almek/FileHelpers.h"

CString SanitizeJobName(const CString& title)
{
    CString name = SanitizeFileName(title);
    name.Replace(u'.', u'_');
    return name;
}

CString GetRIPFolder(const CString& path) { return AddPathSeparator(path); }

RIPJobNames MakeRIPJobNames(const CString& folder, const CString& jobName, int number)
{
    CString stem;
    stem.Format(u"@%s_%04d", jobName.GetString(), number);
    const CString baseName = stem + u"#";
    return {folder, folder + stem + u".kpj", folder + u"~" + stem + u".kpj", baseName, folder + baseName};
}
