<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>tmet::studio::Curve_view</name>
    <message>
        <source>point %1</source>
        <translation>point %1</translation>
    </message>
    <message>
        <source>Stop marking</source>
        <translation>Stop marking</translation>
    </message>
    <message>
        <source>Whole curve</source>
        <translation>Whole curve</translation>
    </message>
    <message>
        <source>Open a job file or a curve (CSV)</source>
        <translation>Open a job file or a curve (CSV)</translation>
    </message>
</context>
<context>
    <name>tmet::studio::Main_window</name>
    <message>
        <source>tmet studio</source>
        <translation>tmet studio</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>Open &amp;recent</source>
        <translation>Open &amp;recent</translation>
    </message>
    <message>
        <source>&amp;Add a test to the series…</source>
        <translation>&amp;Add a test to the series…</translation>
    </message>
    <message>
        <source>Open &amp;database…</source>
        <translation>Open &amp;database…</translation>
    </message>
    <message>
        <source>&amp;Save the test</source>
        <translation>&amp;Save the test</translation>
    </message>
    <message>
        <source>&amp;Export the results as CSV…</source>
        <translation>&amp;Export the results as CSV…</translation>
    </message>
    <message>
        <source>Export the results as E&amp;xcel…</source>
        <translation>Export the results as E&amp;xcel…</translation>
    </message>
    <message>
        <source>&amp;Print the report to PDF…</source>
        <translation>&amp;Print the report to PDF…</translation>
    </message>
    <message>
        <source>Save the &amp;figure…</source>
        <translation>Save the &amp;figure…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Test</source>
        <translation>&amp;Test</translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation>&amp;Settings…</translation>
    </message>
    <message>
        <source>&amp;Evaluate</source>
        <translation>&amp;Evaluate</translation>
    </message>
    <message>
        <source>&amp;Replay live</source>
        <translation>&amp;Replay live</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>The &amp;test</source>
        <translation>The &amp;test</translation>
    </message>
    <message>
        <source>The &amp;series</source>
        <translation>The &amp;series</translation>
    </message>
    <message>
        <source>Reports and figures in &amp;English</source>
        <translation>Reports and figures in &amp;English</translation>
    </message>
    <message>
        <source>&amp;Units</source>
        <translation>&amp;Units</translation>
    </message>
    <message>
        <source>Force</source>
        <translation>Force</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Stress</source>
        <translation>Stress</translation>
    </message>
    <message>
        <source>Add a test to the series</source>
        <translation>Add a test to the series</translation>
    </message>
    <message>
        <source>Job files and curves (*.json *.csv);;All files (*)</source>
        <translation>Job files and curves (*.json *.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source> Method </source>
        <translation> Method </translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>Evaluate</source>
        <translation>Evaluate</translation>
    </message>
    <message>
        <source> samples/s</source>
        <translation> samples/s</translation>
    </message>
    <message>
        <source>Replay live</source>
        <translation>Replay live</translation>
    </message>
    <message>
        <source>Database…</source>
        <translation>Database…</translation>
    </message>
    <message>
        <source>Save test</source>
        <translation>Save test</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>PDF report…</source>
        <translation>PDF report…</translation>
    </message>
    <message>
        <source>Figure…</source>
        <translation>Figure…</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Specimen</translation>
    </message>
    <message>
        <source>Results of the method</source>
        <translation>Results of the method</translation>
    </message>
    <message>
        <source>result</source>
        <translation>result</translation>
    </message>
    <message>
        <source>value</source>
        <translation>value</translation>
    </message>
    <message>
        <source>Standards evaluation</source>
        <translation>Standards evaluation</translation>
    </message>
    <message>
        <source>quantity</source>
        <translation>quantity</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>standard</translation>
    </message>
    <message>
        <source>± U (k = 2)</source>
        <translation>± U (k = 2)</translation>
    </message>
    <message>
        <source>method</source>
        <translation>method</translation>
    </message>
    <message>
        <source>quality / why</source>
        <translation>quality / why</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Lot</source>
        <translation>Lot</translation>
    </message>
    <message>
        <source>Load series</source>
        <translation>Load series</translation>
    </message>
    <message>
        <source>No database open: the series is kept in memory.</source>
        <translation>No database open: the series is kept in memory.</translation>
    </message>
    <message>
        <source>Add current test</source>
        <translation>Add current test</translation>
    </message>
    <message>
        <source>Reopen selected</source>
        <translation>Reopen selected</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>mean</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>sd</source>
        <translation>sd</translation>
    </message>
    <message>
        <source>CV %</source>
        <translation>CV %</translation>
    </message>
    <message>
        <source>marks</source>
        <translation>marks</translation>
    </message>
    <message>
        <source>No test %1 in the series</source>
        <translation>No test %1 in the series</translation>
    </message>
    <message>
        <source>sizes of %1</source>
        <translation>sizes of %1</translation>
    </message>
    <message>
        <source>The live test is still running: evaluate when the last row has arrived.</source>
        <translation>The live test is still running: evaluate when the last row has arrived.</translation>
    </message>
    <message>
        <source>No curve: open a job file or a curve first.</source>
        <translation>No curve: open a job file or a curve first.</translation>
    </message>
    <message>
        <source>The specimen values are wrong:
</source>
        <translation>The specimen values are wrong:
</translation>
    </message>
    <message>
        <source>tmet studio — %1</source>
        <translation>tmet studio — %1</translation>
    </message>
    <message>
        <source>%1 rows. Mark the curve (right button), then Evaluate.</source>
        <translation>%1 rows. Mark the curve (right button), then Evaluate.</translation>
    </message>
    <message>
        <source>area (%1)</source>
        <translation>area (%1)</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Database: %1</source>
        <translation>Database: %1</translation>
    </message>
    <message>
        <source>
(the other tests of the series are shown)</source>
        <translation>
(the other tests of the series are shown)</translation>
    </message>
    <message>
        <source>No test to save: open a job file or a curve first.</source>
        <translation>No test to save: open a job file or a curve first.</translation>
    </message>
    <message>
        <source>
(nothing was added to the series)</source>
        <translation>
(nothing was added to the series)</translation>
    </message>
    <message>
        <source>No curve to replay: open a job file or a curve first.</source>
        <translation>No curve to replay: open a job file or a curve first.</translation>
    </message>
    <message>
        <source>Live test: %1 rows at %2 samples/s…</source>
        <translation>Live test: %1 rows at %2 samples/s…</translation>
    </message>
    <message>
        <source>F = %1 %2   ΔL = %3 %4</source>
        <translation>F = %1 %2   ΔL = %3 %4</translation>
    </message>
    <message>
        <source>Open a test</source>
        <translation>Open a test</translation>
    </message>
    <message>
        <source>Open or create a database</source>
        <translation>Open or create a database</translation>
    </message>
    <message>
        <source>SQLite databases (*.sqlite *.db);;All files (*)</source>
        <translation>SQLite databases (*.sqlite *.db);;All files (*)</translation>
    </message>
    <message>
        <source>Export the results</source>
        <translation>Export the results</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Excel workbooks (*.xlsx)</source>
        <translation>Excel workbooks (*.xlsx)</translation>
    </message>
    <message>
        <source>The standards evaluation covers the tensile and compression tests.</source>
        <translation>The standards evaluation covers the tensile and compression tests.</translation>
    </message>
    <message>
        <source>PDF test report</source>
        <translation>PDF test report</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>Figure of the test</source>
        <translation>Figure of the test</translation>
    </message>
    <message>
        <source>Figures (*.svg *.png *.pdf)</source>
        <translation>Figures (*.svg *.png *.pdf)</translation>
    </message>
</context>
<context>
    <name>tmet::studio::Specimen_form</name>
    <message>
        <source>diameter, mm</source>
        <translation>diameter, mm</translation>
    </message>
    <message>
        <source>thickness, mm</source>
        <translation>thickness, mm</translation>
    </message>
    <message>
        <source>outer diameter, mm</source>
        <translation>outer diameter, mm</translation>
    </message>
    <message>
        <source>cross-section area, mm²</source>
        <translation>cross-section area, mm²</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>b (width or wall, mm)</source>
        <translation>b (width or wall, mm)</translation>
    </message>
    <message>
        <source>Gauge length (mm)</source>
        <translation>Gauge length (mm)</translation>
    </message>
    <message>
        <source>L0 (mm)</source>
        <translation>L0 (mm)</translation>
    </message>
    <message>
        <source>Lu after fracture (mm)</source>
        <translation>Lu after fracture (mm)</translation>
    </message>
    <message>
        <source>a (%1)</source>
        <translation>a (%1)</translation>
    </message>
</context>
<context>
    <name>tmet::studio::Specimen_grid</name>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>shape</source>
        <translation>shape</translation>
    </message>
    <message>
        <source>a (mm)</source>
        <translation>a (mm)</translation>
    </message>
    <message>
        <source>b (mm)</source>
        <translation>b (mm)</translation>
    </message>
    <message>
        <source>gauge (mm)</source>
        <translation>gauge (mm)</translation>
    </message>
    <message>
        <source>L0 (mm)</source>
        <translation>L0 (mm)</translation>
    </message>
    <message>
        <source>Lu (mm)</source>
        <translation>Lu (mm)</translation>
    </message>
    <message>
        <source>status</source>
        <translation>status</translation>
    </message>
    <message>
        <source>key results</source>
        <translation>key results</translation>
    </message>
    <message>
        <source>not evaluated</source>
        <translation>not evaluated</translation>
    </message>
    <message>
        <source>%1, %2: "%3" is not a size (a non-negative number in mm)</source>
        <translation>%1, %2: "%3" is not a size (a non-negative number in mm)</translation>
    </message>
</context>
</TS>