/*
 * Keeps the bot nicknames in a fixed compile-time array and gives them out by index, at random or
 * as a whole. GetRandomName only picks an index and leaves the lookup to GetName, so both share
 * the same bounds check. The results are views of string literals, so they stay valid for the
 * whole run and nobody has to free them.
 */
#include "core/tables/NamesDataConfig.h"

#include "engine/Random.h"

namespace {

// Count sets the array size and must change with the list. Here 27 rows of 9 names make 243. An
// extra name fails to compile, but a missing one leaves an empty view at the end, which
// GetRandomName could then return.
constexpr std::array<std::string_view, NamesDataConfig::Count> Names{{
    "Trixary",   "Flyzzo",   "Plager",    "Skenkery",  "Flozzo",   "Grundix",  "Nunkos",   "Flouzzara", "Mezzo",
    "Goondek",   "Neezona",  "Wogot",     "Gyrkon",    "Drembero", "Greendo",  "Droozzek", "Tryzot",    "Sheegoso",
    "Gedul",     "Tourkon",  "Vybik",     "Restoo",    "Groxer",   "Gemik",    "Snindos",  "Waizar",    "Skigixy",
    "Skastos",   "Snubix",   "Vrouzzax",  "Woockar",   "Creenker", "Zestar",   "Pleniko",  "Mezota",    "Railaro",
    "Rystexo",   "Deestona", "Jysik",     "Kroobus",   "Kylul",    "Brootar",  "Wumbax",   "Vronkan",   "Trockek",
    "Loros",     "Shonan",   "Jabeko",    "Plouzik",   "Jyzexa",   "Govus",    "Rastar",   "Teker",     "Lostix",
    "Tygek",     "Jairker",  "Drimixy",   "Dickos",    "Gylan",    "Brakan",   "Grainos",  "Brunon",    "Louvon",
    "Chidul",    "Doumber",  "Kinkix",    "Breemota",  "Kristot",  "Mavar",    "Meekana",  "Snakan",    "Brerkax",
    "Koumbus",   "Doonkek",  "Skoosan",   "Pleelero",  "Trerery",  "Stelul",   "Vrisix",   "Skexiky",   "Chomul",
    "Kaivero",   "Drybax",   "Daxax",     "Stoogex",   "Shokexa",  "Liseko",   "Thuxix",   "Koustul",   "Snamer",
    "Snageky",   "Thogon",   "Davan",     "Snoulo",    "Skemona",  "Stumbeko", "Kisax",    "Snabo",     "Mombiko",
    "Flaistan",  "Zootula",  "Troler",    "Cribex",    "Snaimoo",  "Thoototo", "Creemixa", "Snyvan",    "Crunaxo",
    "Zeston",    "Plombeko", "Cheler",    "Zaton",     "Droumbos", "Vouxek",   "Gitul",    "Grambar",   "Woolan",
    "Nazzek",    "Vogoy",    "Vrexos",    "Crankaro",  "Breegul",  "Membex",   "Gugosy",   "Lorul",     "Deexex",
    "Vudot",     "Pleckix",  "Tuckoto",   "Creesara",  "Veetul",   "Deerkeky", "Plugiko",  "Droorkon",  "Plezzexy",
    "Snylot",    "Kukul",    "Geexoo",    "Veexon",    "Byxaxo",   "Bryvos",   "Platon",   "Zaizzex",   "Budony",
    "Stiron",    "Trozek",   "Brainkana", "Crairkot",  "Tusto",    "Mimik",    "Stusul",   "Tuxaro",    "Maikix",
    "Drombek",   "Skeevek",  "Groonuso",  "Mevus",     "Shouno",   "Baindul",  "Zuveko",   "Nylar",     "Togon",
    "Zairker",   "Thalo",    "Leezziko",  "Choorkika", "Skilan",   "Fleegan",  "Brirot",   "Tulary",    "Bekex",
    "Noxony",    "Brankon",  "Snyrik",    "Mober",     "Stabus",   "Vaigono",  "Vrosto",   "Brumbexa",  "Storiko",
    "Floustota", "Gaidoto",  "Crobota",   "Wamer",     "Wykex",    "Tromar",   "Jeedon",   "Zyvika",    "Drugax",
    "Flooner",   "Chundexo", "Plynkiko",  "Jeebar",    "Shaidera", "Shasus",   "Ryzon",    "Rasul",     "Truto",
    "Reboso",    "Weexeko",  "Cheeliky",  "Stickus",   "Treezek",  "Drooner",  "Skaigary", "Mymer",     "Druckexo",
    "Geemuso",   "Ronkos",   "Letono",    "Vrusus",    "Krorixy",  "Plygera",  "Koorar",   "Teedexa",   "Cheezo",
    "Skedus",    "Chounex",  "Thirkoty",  "Breckul",   "Plazaxa",  "Snackul",  "Plaver",   "Kroutexo",  "Meegero",
    "Voolar",    "Tixulo",   "Vundo",     "Nyndero",   "Toxul",    "ZORRO",    "BEETLE",   "MANTIS",    "Bug_01",
    "Ant_Hill",  "Nova7",    "Moth 99",   "Wasp2000",  "Dark Fly", "HORNET",   "Larva_X",  "Tick9",     "STINGR",
}};

} // namespace

// Valid indexes are 0 to 242; at() throws std::out_of_range for others. A negative index is caught
// too, because the cast turns -1 into a huge unsigned number.
std::string_view NamesDataConfig::GetName(int index) { return Names.at(static_cast<std::size_t>(index)); }

// Relies on Range leaving out its upper bound: an index of 243 would make GetName throw.
std::string_view NamesDataConfig::GetRandomName() { return GetName(engine::Random::Range(0, Count)); }

// The span points at the static array itself, so no names are copied.
std::span<const std::string_view> NamesDataConfig::All() { return Names; }
