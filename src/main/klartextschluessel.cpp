#include "main/klartextschluessel.h"

#include "einstellungen/ablage.h"
#include "einstellungen/einstellungen.h"
#include "gemein/text.h"
#include "jsonwert/struktur.h"
#include "jsonwert/wert.h"

namespace main {

bool schluessel_im_klartext(const std::filesystem::path& datei) {
    int fehler = 0;
    const auto text = einstellungen::lies_datei(datei, fehler);
    if (!text || !gemein::ist_utf8(*text)) return false;
    const auto wert = jsonwert::parse(*text);
    if (!wert) return false;
    // Only a file the settings reader accepts counts; a rejected one is not rewritten from here.
    const auto s = einstellungen::lies_einstellungen(jsonwert::Leser{*text}, *wert);
    return s && !gemein::trimme(s->api_key).empty();
}

}  // namespace main
