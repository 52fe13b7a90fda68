#include "dateien/platzhalter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <optional>

#include "dateien/deskriptor.h"
#include "dateien/md5.h"

namespace dateien {

std::atomic<Herkunftsgeber> HERKUNFTSGEBER{nullptr};

namespace {

constexpr std::string_view ANFANG = "/dev/null/aktenlotse-umbenennung-";

// The first line of a small system file, without the line feed; empty when it cannot be read.
std::string erste_zeile(const char* pfad) {
    Deskriptor datei(::open(pfad, O_RDONLY | O_CLOEXEC));
    if (datei.fd < 0) return "";
    char puffer[256];
    ssize_t n;
    while ((n = ::read(datei.fd, puffer, sizeof puffer)) < 0 && errno == EINTR) {
    }
    if (n <= 0) return "";
    std::string_view text(puffer, static_cast<std::size_t>(n));
    return std::string(text.substr(0, text.find('\n')));
}

bool nur_aus(std::string_view text, std::string_view zeichen) {
    return !text.empty() && text.find_first_not_of(zeichen) == std::string_view::npos;
}

constexpr std::string_view HEX = "0123456789abcdef";
constexpr std::string_view ZIFFERN = "0123456789";

// A field holds only these characters, so that the text splits at its dots without doubt.
bool ist_start(std::string_view s) { return nur_aus(s, "0123456789abcdef-"); }
bool ist_maschine(std::string_view s) { return s.size() == 32 && nur_aus(s, HEX); }
bool ist_namensraum(std::string_view s) {
    const std::size_t doppelpunkt = s.find(':');
    return doppelpunkt != std::string_view::npos && nur_aus(s.substr(0, doppelpunkt), ZIFFERN) &&
           nur_aus(s.substr(doppelpunkt + 1), ZIFFERN);
}

std::string lies_maschine() {
    std::string kennung = erste_zeile("/etc/machine-id");
    if (kennung.empty()) kennung = erste_zeile("/var/lib/dbus/machine-id");
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    if (kennung.empty() && name[0] == '\0') return "";
    // Both together: a cloned machine keeps the machine id but mostly gets a name of its own.
    return md5_text(kennung + "\n" + name);
}

std::string lies_start() {
    std::string start = erste_zeile("/proc/sys/kernel/random/boot_id");
    return ist_start(start) ? start : "";
}

std::string lies_namensraum() {
    struct stat st {};
    if (::stat("/proc/self/ns/pid", &st) != 0) return "";
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

struct Gelesen {
    pid_t pid = 0;
    Herkunft herkunft;
};

// "<anfang><pid>-<n>.<start>.<namensraum>.<maschine>"; none for any other text, the older
// "<anfang><pid>-<n>" included.
std::optional<Gelesen> lies(std::string_view text) {
    if (!text.starts_with(ANFANG)) return std::nullopt;
    text.remove_prefix(ANFANG.size());
    std::string_view teile[4];
    for (int i = 0; i < 3; ++i) {
        const std::size_t punkt = text.find('.');
        if (punkt == std::string_view::npos) return std::nullopt;
        teile[i] = text.substr(0, punkt);
        text.remove_prefix(punkt + 1);
    }
    teile[3] = text;
    Gelesen g;
    const std::string_view prozess = teile[0];
    const std::size_t strich = prozess.find('-');
    if (strich == std::string_view::npos || !nur_aus(prozess.substr(0, strich), ZIFFERN) ||
        !nur_aus(prozess.substr(strich + 1), ZIFFERN))
        return std::nullopt;
    const auto [ende, fehler] = std::from_chars(prozess.data(), prozess.data() + strich, g.pid);
    if (fehler != std::errc() || ende != prozess.data() + strich || g.pid <= 0) return std::nullopt;
    if (!ist_start(teile[1]) || !ist_namensraum(teile[2]) || !ist_maschine(teile[3])) return std::nullopt;
    g.herkunft = {std::string(teile[3]), std::string(teile[1]), std::string(teile[2])};
    return g;
}

bool bekannt(const Herkunft& h) { return !h.maschine.empty() && !h.start.empty() && !h.namensraum.empty(); }

}  // namespace

Herkunft eigene_herkunft() {
    if (const Herkunftsgeber geber = HERKUNFTSGEBER.load()) return geber();
    // Machine and boot stay what they are for the life of the process (also in a forked child).
    static const std::string maschine = lies_maschine();
    static const std::string start = lies_start();
    return {maschine, start, lies_namensraum()};
}

std::string platzhaltertext(pid_t pid, const Herkunft& herkunft) {
    // A second placeholder of the process must differ from the first: its rename compares texts.
    static std::atomic<unsigned long> zaehler{0};
    return std::string(ANFANG) + std::to_string(pid) + "-" + std::to_string(++zaehler) + "." + herkunft.start + "." +
           herkunft.namensraum + "." + herkunft.maschine;
}

bool ist_verwaist(std::string_view text) {
    const auto platzhalter = lies(text);
    if (!platzhalter) return false;
    const Herkunft hier = eigene_herkunft();
    if (!bekannt(hier)) return false;
    const Herkunft& dort = platzhalter->herkunft;
    // After a reboot no process of the earlier one runs, whatever now has its number.
    if (dort.start != hier.start) return dort.maschine == hier.maschine;
    // A process id means that process only in its own namespace.
    if (dort.namensraum != hier.namensraum) return false;
    // Only when sure: a process that runs, or one the system will not say about, may still use it.
    return ::kill(platzhalter->pid, 0) != 0 && errno == ESRCH;
}

}  // namespace dateien
