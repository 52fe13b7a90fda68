/*
 * Writes ZIP containers through libzip, and on top of that a small Word document made of two
 * entries. Entries are only registered at first; the file is written when the archive is closed.
 */
#include "hilfe/zip_bau.h"

#include <stdexcept>

#include <zip.h>

namespace testhilfe {

void schreibe_zip(const std::filesystem::path& pfad, const std::vector<std::pair<std::string, std::string>>& eintraege,
                  const std::string& passwort) {
    int code = 0;
    zip_t* archiv = zip_open(pfad.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archiv == nullptr) throw std::runtime_error("zip_open failed");
    for (const auto& [name, inhalt] : eintraege) {
        // libzip reads the source when the archive is closed; the vector outlives that.
        zip_source_t* quelle = zip_source_buffer(archiv, inhalt.data(), inhalt.size(), 0);
        const zip_int64_t index = quelle == nullptr ? -1 : zip_file_add(archiv, name.c_str(), quelle, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source belongs to the archive only once it has been added, so here it must still
            // be freed by hand. Freeing a null source does nothing.
            zip_source_free(quelle);
            zip_discard(archiv);
            throw std::runtime_error("zip_file_add failed");
        }
        if (!passwort.empty() &&
            zip_file_set_encryption(archiv, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, passwort.c_str()) != 0) {
            // The source was added by now, so discarding the archive frees it as well.
            zip_discard(archiv);
            throw std::runtime_error("zip_file_set_encryption failed");
        }
    }
    if (zip_close(archiv) != 0) {
        // A failed zip_close leaves the archive open, and it must still be released.
        zip_discard(archiv);
        throw std::runtime_error("zip_close failed");
    }
}

// The body is inserted without escaping, so it must be well-formed XML using the w: prefix.
void schreibe_docx(const std::filesystem::path& pfad, const std::string& body) {
    const std::string dokument =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    schreibe_zip(pfad, {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", dokument}});
}

}  // namespace testhilfe
