// The monthly shipment graph on paper: one A4 landscape page per graph,
// drawn like the graph screen SC030202 (twelve horizontal bars, one per
// month of account, scale lines, month labels, a header), printed on the
// graph printer (GraphPrinter.h) as the job "月度別出荷グラフ".
//
// Two modes, chosen by the caller:
//   per customer (得意先毎に印刷): a page for every customer and product
//       that shipped in the period, whatever customer the conditions name;
//       each page sums that customer's code alone, and is headed by the
//       code and its name ("" for a code without a live customer row);
//   total (得意先合計を印刷, and 印　刷 of the graph screen): a page for every
//       product that shipped to the customers of the condition, each page
//       summing those customers. A code that names a live customer is that
//       customer alone and heads the page with its name; any other code is
//       a prefix (blank: every customer) and heads it "すべての得意先".
// The product condition: a picked product (CondHinName not blank) is its
// code alone, a code typed by hand is a prefix.
//
// The period is the twelve months of account from the first graph month
// (bMonthlyGraph.h: FirstGraphMonth from the ship-date From of the
// conditions); the pages are chosen by the same lines the monthly sums
// count (ShpSts 3 and up, slip kind 2 or 15, ShpDate in one of the twelve
// month windows).
//
// Page geometry: user units of 1 mm over the A4 sheet laid sideways (297 x
// 210, origin top left, y downwards); the bar area runs from x 25 to x 265
// (240 units for the scale maximum), rows 12.5 units apart, bars 8 high.
// Every text is ＭＳ 明朝 (title 16 pt bold, period 11, header 9, labels 10).
//
// Failures, what the user sees:
//   - nothing shipped for the conditions: message 13, no job, false;
//   - the printer cannot be prepared (a print folder that cannot be
//     written, ...): the "印刷ｴﾗｰ" box, nothing printed, false;
//   - a page without a product-master row: message 13; a database read
//     that fails: the database layer's boxes; a printer error on a page
//     (header, labels, bars, the start of its sheet, the user's 中止): no
//     box. Each of these ends the document with the pages printed so
//     far and answers false;
//   - the document that cannot be handed over at its end (its PDF not
//     written: a full disk, a folder gone; the printer refused it), also
//     that of a run stopped on a page: the "印刷ｴﾗｰ" box with the reason,
//     and false, so the caller never tells of a graph printed that is not
//     there;
//   - the preview closed without printing or saving (or the run stopped
//     with 中止): no box, and false.
// Nothing here writes a table.
#pragma once

#include "GraphPrinter.h"
#include "bMonthlyGraph.h"

#include <memory>
#include <string>

// The period of the run being printed ("YYYYMM"): set at the start of
// every run and kept afterwards.
extern std::string GraphFirstYM;
extern std::string GraphLastYM;
// The scale maximum of the page being drawn (never 0 once a page drew).
extern double PrintGraphMax;
// The printer of the run: made by BeginGraphPrint, released by
// EndGraphPrint.
extern std::unique_ptr<GraphPrinter> GraphOut;
// Where the document EndGraphPrint ended last went (PrintOutput.h).
extern PrintDelivery GraphDelivery;

// The whole run (the hook PrintMonthlyGraphs, InquiryLinks.h) on the
// condition record (bQV030201.h). True when every page was printed and the
// document reached a printer or a file; false after its own messages, or
// when the user closed the preview without printing or saving.
bool PrintMonthlyGraphPages(bool perCustomer);

// "（2008/04～2009/03）": the period as the page heads it.
std::string GraphPaperPeriod(const std::string& firstYM, const std::string& lastYM);
// "08年04月～09年03月": the period as the condition screen asks about it.
std::string GraphQuestionPeriod(const std::string& firstYM, const std::string& lastYM);

// A new printer, the job titled "月度別出荷グラフ", landscape, the user
// scale (0, 0, 297, 210); also notes the date and time every page shows.
// False after the "印刷ｴﾗｰ" box with the printer's error.
bool BeginGraphPrint();

// Header, rules, month labels, unit, company name and page text of the
// page of one customer code and product. False after message 13 when the
// product has no row for the customer, after the database boxes, or
// silently when the printer failed.
bool PrintGraphPageFrame(const std::string& custCD, const std::string& accHinCD, const std::string& pageText,
                         bool perCustomer);

// The twelve sums of the page, its scale (PrintGraphMax), the scale labels,
// the bars and the vertical axis drawn again over them. False after the
// database boxes, or silently when the printer failed.
bool PrintGraphBars(const std::string& custCD, const std::string& accHinCD, bool perCustomer);

// Bar k of quantity q on the scale PrintGraphMax: top 40 + 12.5 k and width
// q / PrintGraphMax x 240, each rounded half to even; a grey box outlined
// black, a black shadow right of and below it when q is above 0, and the
// quantity ("#,##0") 6 units right of its end. A quantity below 0 (returns
// above shipments) draws no bar leftwards: width 0, no shadow, the quantity
// shown. False when the printer failed.
bool PrintGraphBar(double q, int k);

// Ends the page: the next drawing begins a new sheet (the printer's
// NewPage), so a run that stops before drawing the next page leaves no
// blank sheet, and a sheet that cannot be begun fails that drawing. False
// when there is no printer.
bool NewGraphPage();
// Ends the document and releases the printer, noting where the document
// went (GraphDelivery); false when it could not be handed over (no box;
// the run-time error says why). True when there is no document.
bool EndGraphPrint();
