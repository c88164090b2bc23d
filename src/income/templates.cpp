// Screen templates: the fixed texts of a screen drawn from its RENTEXTO
// block.
#include <string>

#include "platform/table/table.h"
#include "income/income.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

// Where a community's regional-deduction lines begin in block "ca", and
// how many it has. Communities of their own tax regime have none.
struct RegionalLines {
  tax2016::Community community;
  int offset, lines;
};
constexpr RegionalLines kRegionalLines[] = {
    {tax2016::Community::Andalucia, 0, 16},
    {tax2016::Community::Aragon, 16, 16},
    {tax2016::Community::Asturias, 32, 16},
    {tax2016::Community::Balears, 48, 12},
    {tax2016::Community::Canarias, 60, 16},
    {tax2016::Community::Cantabria, 76, 10},
    {tax2016::Community::CastillaLaMancha, 86, 14},
    {tax2016::Community::CastillaLeon, 100, 16},
    {tax2016::Community::Catalunya, 116, 12},
    {tax2016::Community::Extremadura, 128, 13},
    {tax2016::Community::Galicia, 141, 14},
    {tax2016::Community::Madrid, 155, 12},
    {tax2016::Community::Murcia, 167, 10},
    {tax2016::Community::Rioja, 177, 8},
    {tax2016::Community::Valenciana, 185, 16},
};

const RegionalLines* regional_lines(int community) {
  for (const RegionalLines& r : kRegionalLines)
    if (r.community == tax2016::as_community(community)) return &r;
  return nullptr;
}

constexpr int kFirstRegionalRow = 6;
// The columns inside the screen's frame, where the template's lines stand.
constexpr int kFirstColumn = 1;
constexpr int kLastColumn = 78;

// The lines of one community from row 6 on; the row after the last.
int draw_regional_lines(Session& s, const RegionalLines& r) {
  table::Area& texto = s.areas->current();
  const table::ReadRun reading(texto);
  texto.seek("ca");
  if (!texto.found()) return kFirstRegionalRow;
  texto.skip(r.offset);
  int row = kFirstRegionalRow;
  for (int i = 0; i < r.lines && !texto.eof(); ++i, texto.skip(), ++row) {
    const std::string line = texto.text("TEXTO");
    s.con.write(row, kFirstColumn, i == 0 ? left(line, 45) : line);
  }
  return row;
}

}  // namespace

bool F_PANTACOM(Session& s) {
  const int community = declarant_community(s);
  const int kept = s.areas->selected();
  s.areas->select(kAreaTexto);
  const RegionalLines* r = regional_lines(community);
  if (!r) {
    s.con.clear_box(7, kFirstColumn, 17, kLastColumn);
  } else {
    const int after = draw_regional_lines(s, *r);
    const int last_cleared = r->lines < 11 ? 17 : 21;
    if (after <= last_cleared) s.con.clear_box(after, kFirstColumn, last_cleared, kLastColumn);
  }
  s.MPANTAENTR = s.con.save(2, 0, 24, 79);
  s.areas->select(kept);
  return true;
}

}  // namespace tv
