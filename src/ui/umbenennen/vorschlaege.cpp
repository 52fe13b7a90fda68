#include "ui/umbenennen/vorschlaege.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "dateien/dateiname.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/schriften.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/mod/kontextmenue.h"
#include "ui/mod/virtuelle_liste.h"

namespace ui::umbenennen {

namespace {

using ::einstellungen::tr;

template <class... F>
struct Faelle : F... {
    using F::operator()...;
};
template <class... F>
Faelle(F...) -> Faelle<F...>;

bool ist_bereit(const Vorschlag& v) { return std::holds_alternative<Bereit>(v.stand); }

// Heights of the rows as last laid out, per list on screen, so that rows off screen can be
// skipped by their height alone. A row whose look changed since is measured anew; until a row
// was drawn once it counts as high as the last row of the same look.
struct Aussehen {
    std::size_t art = std::variant_npos;
    bool schlagwoerter = false;
    bool weg = false;
    bool operator==(const Aussehen&) const = default;
    auto operator<=>(const Aussehen&) const = default;
};

Aussehen aussehen(const Vorschlag& v) { return {v.stand.index(), !v.schlagwoerter.empty(), !v.weg.empty()}; }

struct Zeilenmass {
    float hoehe = 0.0f;
    Aussehen aussehen;
};

struct Masse {
    std::vector<Zeilenmass> zeilen;
    std::map<Aussehen, float> typisch;
    std::vector<float> platz;  // what each row takes in this frame, for the list
};

Masse& zeilenmasse(ImGuiID liste) {
    static std::map<std::pair<const ImGuiContext*, ImGuiID>, Masse> masse;
    return masse[{ImGui::GetCurrentContext(), liste}];
}

// The height a row takes before it was ever drawn: its lines without wrapping.
float geschaetzte_hoehe(const Vorschlag& v) {
    const float abstand_y = ImGui::GetStyle().ItemSpacing.y;
    const float kopf = std::max(stil::textgroesse("A", 12.0f).y, stil::textgroesse("A", 11.5f).y + 4.0f);
    if (!ist_bereit(v)) return kopf + abstand_y + stil::textgroesse("A", 12.5f).y;
    float h = kopf + abstand_y + ImGui::GetFrameHeight();
    if (!v.schlagwoerter.empty()) h += abstand_y + stil::textgroesse("A", 12.5f).y + ImGui::GetStyle().FramePadding.y * 2;
    return h;
}

void statuszeile(const std::string& text, ImU32 farbe) { stil::text(text, 12.5f, farbe); }

// The font of a role size until the end of the scope, for edit fields in a smaller size.
struct Schrift {
    explicit Schrift(float groesse) { ImGui::PushFont(stil::schrift(stil::Familie::Proportional, groesse)); }
    ~Schrift() { ImGui::PopFont(); }
};

}  // namespace

std::size_t anzahl_vorschlaege(const std::vector<Vorschlag>& zeilen) {
    return static_cast<std::size_t>(std::count_if(zeilen.begin(), zeilen.end(), ist_bereit));
}

std::size_t anzahl_uebernehmen(const std::vector<Vorschlag>& zeilen) {
    return static_cast<std::size_t>(
        std::count_if(zeilen.begin(), zeilen.end(), [](const Vorschlag& v) { return ist_bereit(v) && v.uebernehmen; }));
}

std::string weg_anzeige(const std::string& weg) {
    if (!::einstellungen::ENGLISCH.load(std::memory_order_relaxed)) return weg;
    static const std::pair<const char*, const char*> TABELLE[] = {
        {"Text", "Text"},
        {"Bild", "Image"},
        {"Word-Text", "Word text"},
        {"Textebene", "text layer"},
        {"Textebene (Auszug)", "text layer (excerpt)"},
        {"nur Dateiname", "file name only"},
        {"nur Dateiname (schon benannt)", "file name only (already named)"},
        {"Claude liest PDF", "Claude reads PDF"},
        {"Claude liest PDF (Auszug)", "Claude reads PDF (excerpt)"},
        {"schon bekannt – keine Anfrage", "already known – no request"},
    };
    for (const auto& [de, en] : TABELLE)
        if (weg == de) return en;
    return weg;
}

namespace {

float hoehe_dateiname() { return stil::textgroesse("A", 12.0f).y; }
float hoehe_abzeichen() { return stil::textgroesse("A", 11.5f).y + 4.0f; }
float hoehe_erste_zeile(const std::string& weg) {
    return std::max(hoehe_dateiname(), weg.empty() ? 0.0f : hoehe_abzeichen());
}

}  // namespace

void quellenbezeichnung(const std::filesystem::path& pfad, const std::string& weg) {
    const stil::Palette& p = stil::farben();
    const std::string name = gemein::utf8_verlustbehaftet(dateien::dateiname(pfad));
    const float h_name = hoehe_dateiname();
    const float h_abzeichen = hoehe_abzeichen();
    stil::Zeile z = stil::zeile_beginn(hoehe_erste_zeile(weg));
    stil::zeile_platz(z, h_name, ImGui::GetStyle().ItemSpacing.x);
    stil::text_einzeilig(name, 12.0f, p.grau);
    stil::zeile_merke(z);
    if (!weg.empty()) {
        stil::zeile_platz(z, h_abzeichen, ImGui::GetStyle().ItemSpacing.x);
        stil::graues_abzeichen(weg_anzeige(weg));
        stil::zeile_merke(z);
    }
    stil::zeile_ende(z);
}

namespace {

// An icon and a single-line edit field on one row, the field as wide as what is left minus
// `rest`; the row stays open for what follows the field. `hoehe_danach` is the height of that.
stil::Zeile symbol_und_feld(char32_t zeichen, float groesse, ImU32 farbe, const char* kennung, std::string& wert,
                            float rest, float hoehe_danach, ImGuiInputTextFlags flags = 0,
                            ImGuiInputTextCallback rueckruf = nullptr) {
    const float h_symbol = stil::textgroesse(stil::utf8(zeichen), groesse, stil::Familie::Icons).y;
    const float h_feld = ImGui::GetFrameHeight();
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    stil::Zeile z = stil::zeile_beginn(std::max({h_symbol, h_feld, hoehe_danach}));
    stil::zeile_platz(z, h_symbol, abstand_x);
    stil::symbol(zeichen, groesse, farbe);
    stil::zeile_merke(z);
    stil::zeile_platz(z, h_feld, abstand_x);
    ImGui::SetNextItemWidth(std::max(40.0f, ImGui::GetContentRegionAvail().x - rest));
    ImGui::InputText(kennung, &wert, flags, rueckruf);
    stil::zustandsrahmen();
    textfeld_kontextmenue(wert);
    stil::zeile_merke(z);
    return z;
}

// The characters a file name cannot hold, which the apply job turns into "-". The name field
// shows them as such at once, typed or pasted, so that "1/2" never looks like a sub-folder.
bool ersetze_verbotene_zeichen(char* text) {
    bool ersetzt = false;
    for (char* c = text; *c != '\0'; ++c)
        if (std::strchr("\"*/:<>?\\|", *c) != nullptr) {
            *c = '-';
            ersetzt = true;
        }
    return ersetzt;
}

int ohne_verbotene_zeichen(ImGuiInputTextCallbackData* daten) {
    // The characters are ASCII and so is "-": length and cursor stay as they are.
    if (ersetze_verbotene_zeichen(daten->Buf)) daten->BufDirty = true;
    return 0;
}

}  // namespace

void feld_name(const std::filesystem::path& pfad, std::string& name) {
    const stil::Palette& p = stil::farben();
    const float h_endung = stil::textgroesse("A", 12.0f).y;
    stil::Zeile z = symbol_und_feld(stil::SYMBOL_DATEI_STIFT, 12.0f, p.akzent, "##name", name, 60.0f, h_endung,
                                    ImGuiInputTextFlags_CallbackAlways, ohne_verbotene_zeichen);
    stil::zeile_platz(z, h_endung, ImGui::GetStyle().ItemSpacing.x);
    stil::text_einzeilig("." + dateien::endung(pfad), 12.0f, p.grau);
    stil::zeile_merke(z);
    stil::zeile_ende(z);
}

void feld_schlagwoerter(std::string& schlagwoerter) {
    Schrift klein(stil::textstil(stil::Textrolle::Klein).groesse);
    stil::Zeile z =
        symbol_und_feld(stil::SYMBOL_ETIKETT, 11.0f, stil::farben().grau, "##schlagwoerter", schlagwoerter, 20.0f, 0.0f);
    stil::zeile_ende(z);
}

void vorschlagszeile(Vorschlag& v, bool gesperrt) {
    const stil::Palette& p = stil::farben();
    ImGui::BeginGroup();
    quellenbezeichnung(v.pfad, v.weg);
    std::visit(Faelle{
                   [&](const Offen&) { statuszeile(tr("wird analysiert …", "analysing …"), p.grau); },
                   [&](const Bereit&) {
                       ImGui::BeginDisabled(gesperrt);
                       feld_name(v.pfad, v.name);
                       if (!v.schlagwoerter.empty()) feld_schlagwoerter(v.schlagwoerter);
                       ImGui::EndDisabled();
                   },
                   [&](const NichtErkennbar& s) {
                       statuszeile(fmt::format(fmt::runtime(tr("nicht erkennbar – {}", "not recognisable – {}")), s.grund),
                                   p.bernstein);
                   },
                   [&](const Analysefehler& s) {
                       statuszeile(fmt::format(fmt::runtime(tr("Fehler: {}", "Error: {}")), s.text), p.rot);
                   },
                   [&](const Umbenannt& s) {
                       statuszeile(fmt::format("✓ {} {}",
                                               gemein::utf8_verlustbehaftet(dateien::dateiname(s.neuer_pfad)), s.hinweis),
                                   p.gruen);
                   },
                   [&](const NichtUmbenannt& s) {
                       statuszeile(fmt::format(fmt::runtime(tr("nicht umbenannt: {}", "not renamed: {}")), s.grund), p.rot);
                   },
                   [&](const NichtAnalysiert& s) {
                       statuszeile(fmt::format(fmt::runtime(tr("nicht analysiert – {}", "not analysed – {}")), s.grund),
                                   p.bernstein);
                   },
               },
               v.stand);
    ImGui::EndGroup();
}

void vorschlagseintrag(Vorschlag& v, bool gesperrt) {
    const bool aenderbar = ist_bereit(v) && !gesperrt;
    ImGui::BeginGroup();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::BeginDisabled(!aenderbar);
    // Only a row with a suggestion takes the mark; the others show it as the jobs left it.
    bool marke = v.uebernehmen;
    if (ImGui::Checkbox("##uebernehmen", &marke) && aenderbar) v.uebernehmen = marke;
    stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
    ImGui::EndDisabled();
    // Placed by hand rather than on the checkbox's line, whose text offset would push the file
    // name below its badge; the first line is centred on the checkbox.
    const float h_marke = ImGui::GetItemRectSize().y;
    const float oben = std::max(0.0f, IM_FLOOR((h_marke - hoehe_erste_zeile(v.weg)) * 0.5f));
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x, start.y + oben));
    vorschlagszeile(v, gesperrt);
    ImGui::EndGroup();
}

bool zeilen_gesperrt(const std::vector<Vorschlag>& zeilen, bool beschaeftigt) {
    if (!beschaeftigt) return false;
    return std::none_of(zeilen.begin(), zeilen.end(),
                        [](const Vorschlag& v) { return std::holds_alternative<Offen>(v.stand); });
}

bool knopf_uebernehmen(std::size_t anzahl, bool beschaeftigt) {
    const bool moeglich = !beschaeftigt && anzahl > 0;
    ImGui::BeginDisabled(!moeglich);
    const std::string text = fmt::format(fmt::runtime(tr("{} übernehmen", "Apply {}")), anzahl);
    const bool geklickt = stil::hauptknopf(stil::SYMBOL_SPEICHERN, text);
    ImGui::EndDisabled();
    return geklickt && moeglich;
}

bool knopfzeile(std::vector<Vorschlag>& zeilen, bool beschaeftigt) {
    const bool uebernehmen = knopf_uebernehmen(anzahl_uebernehmen(zeilen), beschaeftigt);
    ImGui::SameLine();
    // Always enabled, but a running job keeps its rows: they are written by their index.
    if (stil::knopf(stil::SYMBOL_KREUZ, tr("Liste leeren", "Clear list")) && !beschaeftigt) zeilen.clear();
    return uebernehmen;
}

bool abschnitt_vorschlaege(std::vector<Vorschlag>& zeilen, bool beschaeftigt) {
    const std::string hinweis =
        fmt::format(fmt::runtime(tr("{} Dateien, {} mit Vorschlag – Namen lassen sich direkt ändern",
                                    "{} files, {} with a suggestion – names can be edited directly")),
                    zeilen.size(), anzahl_vorschlaege(zeilen));
    stil::ueberschrift(stil::SYMBOL_LISTE, tr("Vorschläge", "Suggestions"), hinweis);
    stil::abstand(8.0f);

    ImGui::PushID("vorschlaege");
    Masse& masse = zeilenmasse(ImGui::GetID("masse"));
    const bool gesperrt = zeilen_gesperrt(zeilen, beschaeftigt);
    masse.zeilen.resize(zeilen.size());
    masse.platz.resize(zeilen.size());
    // The space a row keeps off screen: its height as last drawn while it still looks the same,
    // else that of the last row of its look, else an estimate.
    auto platz = [&](std::size_t i) -> float& {
        const Zeilenmass& m = masse.zeilen[i];
        const Aussehen a = aussehen(zeilen[i]);
        float& h = masse.platz[i];
        if (m.aussehen == a && m.hoehe > 0.0f) {
            h = m.hoehe;
        } else {
            const auto t = masse.typisch.find(a);
            h = t != masse.typisch.end() ? t->second : geschaetzte_hoehe(zeilen[i]);
        }
        return h;
    };
    // Each row is followed by 4 points on top of the spacing between widgets.
    const float abstand_y = ImGui::GetStyle().ItemSpacing.y + 4.0f;
    if (!zeilen.empty()) {
        virtuelle_liste(zeilen.size(), 0.0f, abstand_y, platz, [&](std::size_t i) {
            Vorschlag& v = zeilen[i];
            const Aussehen a = aussehen(v);
            vorschlagseintrag(v, gesperrt);
            Zeilenmass& m = masse.zeilen[i];
            m.hoehe = ImGui::GetItemRectSize().y;
            m.aussehen = a;
            masse.typisch[a] = m.hoehe;
        });
        stil::abstand(4.0f);
    }
    ImGui::PopID();
    stil::abstand(8.0f);
    return knopfzeile(zeilen, beschaeftigt);
}

}  // namespace ui::umbenennen
