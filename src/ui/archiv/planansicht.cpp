/*
 * Draws the plan section each frame from the groups that plangruppen keeps in the Planansicht:
 * first the chips, then the folder tree. The tree is built in two passes, a flat list of parts and
 * then a virtual list that draws them by index. Which folders are open and how high each part was
 * live in the Planansicht, so both carry over from frame to frame. plangruppen has to run before
 * plan_ordnerbaum, since it sizes the heights to the groups. The plan buttons start nothing
 * themselves; they only leave a word in the action slot.
 */
#include "ui/archiv/planansicht.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "stil/farbe.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/schriften.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/mod/aktionszeile.h"
#include "ui/mod/virtuelle_liste.h"

namespace ui::archiv {

namespace {

using ::archiv::PlanArt;
using ::einstellungen::tr;

constexpr float BAUM_HOEHE_MAX = 420.0f;
// Used both to measure and to draw the header text; the two must agree or the text sits off
// centre.
constexpr float KOPF_SCHRIFT = 13.0f;

// The parts of a group in the tree, in the order of its heights.
constexpr std::size_t TEIL_KOPF = 0, TEIL_BESCHREIBUNG = 1, TEIL_ERSTE_ZEILE = 2;

// The tree's layout and its drawing both take the row count from here, so part numbers mean the
// same in both. 730 entries give 500 rows, 3 entries give 3.
std::size_t gezeigte_zeilen(const Plangruppe& g) { return std::min(g.eintraege.size(), ZEILEN_JE_ORDNER); }

ImU32 farbe_sammelscan() { return stil::rgb(stil::DUNKEL ? 0xC2A3C6 : 0x7A5A7E); }

struct Sonderart {
    PlanArt art;
    const char* de;
    const char* en;
};

// The chips appear in this order. A kind without an entry here gets no chip of its own and counts
// only in the total of files.
constexpr Sonderart SONDERARTEN[] = {
    {PlanArt::Unklar, "unklar", "unclear"},
    {PlanArt::Sammelscan, "Sammelscans", "bulk scans"},
    {PlanArt::NichtLesbar, "nicht lesbar", "unreadable"},
    {PlanArt::Doppelt, "doppelt", "duplicates"},
    {PlanArt::Unveraendert, "unverändert übernommen", "copied unchanged"},
};

// Doppelt and Unveraendert share the grey of the default branch, as does any kind without a case.
ImU32 farbe_der_art(PlanArt art) {
    const stil::Palette& p = stil::farben();
    switch (art) {
    case PlanArt::Unklar: return p.bernstein;
    case PlanArt::Sammelscan: return farbe_sammelscan();
    case PlanArt::NichtLesbar: return p.rot;
    default: return p.grau;
    }
}

// One element of the tree as it is laid out this frame: a group's header or a part of an opened
// group.
struct Baumteil {
    // Index into Plangruppen.gruppen and equally into Planansicht.hoehen; teil is then the index
    // into that group's heights.
    std::size_t gruppe;
    std::size_t teil;
};

// The text is centred in this height, so the 8 points are 4 above and 4 below. The tree uses the
// same value for a header not drawn yet, so that estimate is already exact.
float kopfhoehe() { return stil::textgroesse("A", KOPF_SCHRIFT).y + 8.0f; }

}  // namespace

bool plan_ordnerkopf(const Plangruppe& gruppe, bool offen) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    if (w->SkipItems) return false;
    const stil::Palette& p = stil::farben();
    // Hashed as bytes: "##" and "###" are part of the name, never a toolkit marker. An ID made
    // outside the window's ID stack must be kept alive by hand, or the toolkit drops it as active
    // the frame after the press and a click held longer than one frame never counts.
    const ImGuiID id = ImHashData(gruppe.ordner.data(), gruppe.ordner.size(), w->IDStack.back());
    ImGui::KeepAliveID(id);
    const ImVec2 pos = w->DC.CursorPos;
    const float hoehe = kopfhoehe();
    // At least one point wide, even when the cursor stands at or beyond the right edge of the work
    // area; an item without width could not be hit.
    const ImRect bb(pos, ImVec2(std::max(pos.x + 1.0f, w->WorkRect.Max.x), pos.y + hoehe));
    ImGui::ItemSize(bb.GetSize());
    // A header clipped out of sight has taken its space by now, but is neither drawn nor able to
    // report a click.
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hover = false, gehalten = false;
    const bool losgelassen = ImGui::ButtonBehavior(bb, id, &hover, &gehalten);
    // A double click opens a group as one click does: its second click does not close it again.
    const bool zweiter_klick = ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
                               ImGui::GetIO().MouseClickedLastCount[ImGuiMouseButton_Left] > 1;
    // The release of the first click has count 1 and passes; that of the second has count 2 and is
    // swallowed, as is the third of a triple click. Activation by keyboard comes without a mouse
    // release, so an old count does not block it.
    const bool geklickt = losgelassen && !zweiter_klick;
    ImDrawList* liste = w->DrawList;
    const ImU32 fuellung = hover && gehalten ? p.fuellung_gedrueckt : hover ? p.fuellung_hover : p.fuellung;
    liste->AddRectFilled(bb.Min, bb.Max, fuellung, 3.0f);
    ImGui::RenderNavHighlight(bb, id);
    // The toolkit's arrow sits in a square of the font size, its centre at half of it times the scale.
    constexpr float PFEIL = 0.7f;
    // The current font size, not KOPF_SCHRIFT, because RenderArrow takes the size of its square
    // from the current font.
    const float schrift_h = ImGui::GetFontSize();
    // With a header 24 high and a font size of 16 the arrow starts 12 - 5.6 = 6.4 below the top,
    // and its centre lies 5.6 further down, at 12.
    const float pfeil_y = bb.Min.y + hoehe * 0.5f - schrift_h * 0.5f * PFEIL;
    ImGui::RenderArrow(liste, ImVec2(bb.Min.x + 6.0f, pfeil_y), p.text, offen ? ImGuiDir_Down : ImGuiDir_Right, PFEIL);
    ImFont* f = stil::schrift(stil::Familie::Proportional, KOPF_SCHRIFT);
    const float text_h = stil::textgroesse("A", KOPF_SCHRIFT).y;
    // A folder text wider than the header is cut at its edge instead of running over what lies
    // beside it.
    liste->PushClipRect(bb.Min, bb.Max, true);
    liste->AddText(f, KOPF_SCHRIFT, ImVec2(bb.Min.x + 6.0f + schrift_h, IM_FLOOR(bb.Min.y + (hoehe - text_h) * 0.5f)),
                   p.text, gruppe.kopf.data(), gruppe.kopf.data() + gruppe.kopf.size());
    liste->PopClipRect();
    return geklickt;
}

// Each piece reports its width to the flow before it is drawn, so the font size must be the same
// in both calls: 12 for the new name, 11 for origin and note.
void plan_dateizeile(const ::archiv::PlanEintrag& e) {
    const stil::Palette& p = stil::farben();
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    stil::Fluss fluss;
    stil::fluss_platz(fluss, stil::textgroesse(e.neuer_name, 12.0f).x, abstand_x);
    stil::text(e.neuer_name, 12.0f, p.text);
    const std::string herkunft = "← " + e.alter_pfad;
    stil::fluss_platz(fluss, stil::textgroesse(herkunft, 11.0f).x, abstand_x);
    stil::text(herkunft, 11.0f, p.grau);
    if (!e.hinweis.empty()) {
        stil::fluss_platz(fluss, stil::textgroesse(e.hinweis, 11.0f).x, abstand_x);
        stil::text(e.hinweis, 11.0f, p.bernstein);
    }
}

void plan_sonderordner(const Plangruppen& g) {
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    // Groups made without a plan show zero files and zero folders.
    const std::size_t dateien = g.plan ? g.plan->eintraege.size() : 0;
    const std::size_t ordner = g.plan ? g.plan->ordner.size() : 0;
    stil::Fluss fluss;
    auto grau = [&](std::string text) {
        stil::fluss_platz(fluss, stil::abzeichenbreite(text, 11.5f), abstand_x);
        stil::graues_abzeichen(text);
    };
    grau(fmt::format(fmt::runtime(tr("{} Dateien", "{} files")), dateien));
    grau(fmt::format(fmt::runtime(tr("{} Ordner", "{} folders")), ordner));
    for (const Sonderart& s : SONDERARTEN) {
        // gruppiere_plan counted by the same byte value, so the index fits its array.
        const std::size_t n = g.je_art[::archiv::als_byte(s.art)];
        if (n == 0) continue;
        const std::string text = fmt::format("{} {}", n, tr(s.de, s.en));
        stil::fluss_platz(fluss, stil::abzeichenbreite(text, 11.0f), abstand_x);
        stil::gefuelltes_abzeichen(text, farbe_der_art(s.art));
    }
}

// Needs one entry in ansicht.hoehen per group of g, as plangruppen leaves it.
void plan_ordnerbaum(Planansicht& ansicht, const Plangruppen& g) {
    const stil::Palette& p = stil::farben();
    const float zeile_h = stil::textgroesse("A", 12.0f).y;
    const float abstand = ImGui::GetStyle().ItemSpacing.y;
    // What is laid out this frame: every header, and the parts of the opened groups. A part never
    // drawn counts as high as a header or one line of text; once drawn, as high as it was.
    std::vector<Baumteil> teile;
    teile.reserve(g.gruppen.size());
    for (std::size_t i = 0; i < g.gruppen.size(); ++i) {
        const Plangruppe& gruppe = g.gruppen[i];
        std::vector<float>& hoehen = ansicht.hoehen[i];
        const bool offen = ansicht.offen.contains(gruppe.ordner);
        const std::size_t zeilen = gezeigte_zeilen(gruppe);
        const std::size_t noetig = offen ? TEIL_ERSTE_ZEILE + zeilen + 1 : 1;
        // The heights only grow here: a folder closed and opened again still has those measured
        // before.
        if (hoehen.size() < noetig) {
            const std::size_t bisher = hoehen.size();
            hoehen.resize(noetig);
            for (std::size_t j = bisher; j < noetig; ++j) hoehen[j] = j == TEIL_KOPF ? kopfhoehe() : zeile_h;
        }
        teile.push_back({i, TEIL_KOPF});
        if (!offen) continue;
        if (gruppe.beschreibung) teile.push_back({i, TEIL_BESCHREIBUNG});
        for (std::size_t z = 0; z < zeilen; ++z) teile.push_back({i, TEIL_ERSTE_ZEILE + z});
        if (gruppe.eintraege.size() > zeilen) teile.push_back({i, TEIL_ERSTE_ZEILE + zeilen});
    }
    // Gives a reference, so that the list can write a drawn height back. Neither teile nor the
    // heights may be resized while the list runs.
    auto hoehe = [&](std::size_t k) -> float& { return ansicht.hoehen[teile[k].gruppe][teile[k].teil]; };
    // Only noted while drawing, because teile was built from the open folders as they stood at the
    // start of the frame.
    std::optional<std::string> umschalten;
    virtuelle_liste_im_bereich("##planbaum", BAUM_HOEHE_MAX, teile.size(), zeile_h, abstand, hoehe, [&](std::size_t k) {
        const Plangruppe& gruppe = g.gruppen[teile[k].gruppe];
        const std::size_t teil = teile[k].teil;
        const std::size_t zeilen = gezeigte_zeilen(gruppe);
        if (teil == TEIL_KOPF) {
            if (plan_ordnerkopf(gruppe, ansicht.offen.contains(gruppe.ordner))) umschalten = gruppe.ordner;
        } else if (teil == TEIL_BESCHREIBUNG) {
            stil::grauer_hinweis(*gruppe.beschreibung);
        } else if (teil < TEIL_ERSTE_ZEILE + zeilen) {
            // Part 4 is file row 2, and the group holds that file's position in the plan, not the
            // entry itself.
            plan_dateizeile(g.plan->eintraege[gruppe.eintraege[teil - TEIL_ERSTE_ZEILE]]);
        } else {
            // With 730 entries and 500 rows this reads "… and 230 more".
            const std::string mehr = fmt::format(fmt::runtime(tr("… und {} weitere", "… and {} more")),
                                                 gruppe.eintraege.size() - zeilen);
            stil::text(mehr, 12.5f, p.text);
        }
    });
    // erase returns 1 for an open folder, which is then closed; 0 means it was closed, so it is
    // inserted. The tree takes its new shape in the next frame.
    if (umschalten && !ansicht.offen.erase(*umschalten)) ansicht.offen.insert(*umschalten);
}

void abschnitt_plan(Planansicht& ansicht, const std::shared_ptr<const ::archiv::Plan>& plan) {
    if (!plan) return;
    // The reference points into ansicht and holds until plangruppen is called with another plan.
    const Plangruppen& g = plangruppen(ansicht, plan);
    stil::ueberschrift(stil::SYMBOL_ORDNERBAUM, tr("3  Der Plan", "3  The plan"),
                       tr("bitte ansehen – noch ist nichts angelegt", "please review – nothing has been created yet"));
    stil::abstand(6.0f);
    stil::text(fmt::format(fmt::runtime(tr("Neues Archiv: {}", "New archive: {}")),
                           gemein::utf8_verlustbehaftet(plan->ziel.string())),
               12.5f, stil::farben().text);
    plan_sonderordner(g);
    stil::abstand(8.0f);
    plan_ordnerbaum(ansicht, g);
}

// The slot is written only on a click, so an action set earlier in the frame stays if no button
// here is pressed.
void plan_knoepfe(std::string& aktion) {
    if (stil::hauptknopf(stil::SYMBOL_SPEICHERN, tr("Neues Archiv anlegen", "Create new archive"))) aktion = "anlegen";
    ImGui::SameLine();
    if (stil::knopf(stil::SYMBOL_AKTUALISIEREN, tr("Neu planen", "Plan again"))) aktion = "analysieren";
    ImGui::SameLine();
    if (stil::knopf(stil::SYMBOL_SPEICHERN, tr("Plan als CSV speichern", "Save plan as CSV"))) aktion = "csv";
}

void zeile_plan_knoepfe(bool beschaeftigt, std::string& aktion) {
    ui::aktionszeile(beschaeftigt, aktion, [](std::string& gewuenscht) { plan_knoepfe(gewuenscht); });
}

}  // namespace ui::archiv
