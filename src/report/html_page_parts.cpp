#include "src/report/html_page_parts.h"

namespace report {

// The colours of the kinds keep a contrast of at least 4.5:1 with their
// backgrounds; the words of each kind say the same as its colour.
const std::string_view kHtmlStyle = R"css(
:root { color-scheme: light; --deleted: #b3261e; --added: #1e6b2a; --changed: #8a5300; }
body { font-family: system-ui, sans-serif; margin: 1.5rem; color: #1b1b1b; background: #fff; line-height: 1.4; }
h1 { font-size: 1.4rem; margin: 0 0 .5rem; }
h2 { font-size: 1.15rem; margin: 1.5rem 0 .5rem; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: .15rem 1rem; margin: 0 0 1rem; }
dl.facts dt { font-weight: 600; }
dl.facts dd { margin: 0; overflow-wrap: anywhere; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; vertical-align: top; padding: .3rem .5rem; border-bottom: 1px solid #d0d0d0; }
table.summary th[scope="row"] { white-space: nowrap; }
td.count { text-align: right; font-variant-numeric: tabular-nums; }
ul.kinds { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: .1rem 1.2rem; }
table.rows th.member { width: 25%; }
td.member, td.change { white-space: pre-wrap; overflow-wrap: anywhere; font-family: ui-monospace, monospace; font-size: .9rem; }
tr.deleted td.member { border-left: .35rem solid var(--deleted); }
tr.added td.member { border-left: .35rem solid var(--added); }
tr.changed td.member { border-left: .35rem solid var(--changed); }
tr.no-change td.member { border-left: .35rem solid #8c8c8c; }
.kind { font-weight: 700; }
.deleted .kind, .kind.deleted { color: var(--deleted); }
.added .kind, .kind.added { color: var(--added); }
.changed .kind, .kind.changed { color: var(--changed); }
.old { color: var(--deleted); }
.new { color: var(--added); }
#search { margin: 1rem 0; }
#search input { font: inherit; padding: .25rem .4rem; min-width: 18rem; }
a:focus, input:focus { outline: 3px solid #1a5fb4; outline-offset: 2px; }
[hidden] { display: none !important; }
)css";

// Rows whose member or change holds the search text, letter case ignored,
// stay; a sheet with none left is hidden with them.
const std::string_view kHtmlScript = R"js(
(function () {
  var search = document.getElementById('search');
  var box = document.getElementById('search-box');
  var count = document.getElementById('search-count');
  var rows = Array.prototype.slice.call(document.querySelectorAll('tr.row'));
  var sheets = Array.prototype.slice.call(document.querySelectorAll('section.sheet'));
  function apply() {
    var wanted = box.value.toLowerCase();
    var shown = 0;
    rows.forEach(function (row) {
      var match = row.textContent.toLowerCase().indexOf(wanted) >= 0;
      row.hidden = !match;
      if (match) shown += 1;
    });
    sheets.forEach(function (sheet) {
      sheet.hidden = wanted !== '' && sheet.querySelector('tr.row:not([hidden])') === null;
    });
    count.textContent = wanted === '' ? '' : shown + ' of ' + rows.length + ' rows';
  }
  search.hidden = false;
  var asked = new URLSearchParams(window.location.search).get('search');
  if (asked) box.value = asked;
  box.addEventListener('input', apply);
  apply();
})();
)js";

}  // namespace report
