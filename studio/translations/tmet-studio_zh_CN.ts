<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>tmet::studio::Curve_view</name>
    <message>
        <source>point %1</source>
        <translation>点 %1</translation>
    </message>
    <message>
        <source>Stop marking</source>
        <translation>停止标记</translation>
    </message>
    <message>
        <source>Whole curve</source>
        <translation>整条曲线</translation>
    </message>
    <message>
        <source>Open a job file or a curve (CSV)</source>
        <translation>打开作业文件或曲线（CSV）</translation>
    </message>
</context>
<context>
    <name>tmet::studio::Main_window</name>
    <message>
        <source>tmet studio</source>
        <translation>tmet 试验工作站</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>打开(&amp;O)…</translation>
    </message>
    <message>
        <source>Open &amp;recent</source>
        <translation>最近打开(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Add a test to the series…</source>
        <translation>向试验系列添加试验(&amp;A)…</translation>
    </message>
    <message>
        <source>Open &amp;database…</source>
        <translation>打开数据库(&amp;D)…</translation>
    </message>
    <message>
        <source>&amp;Save the test</source>
        <translation>保存试验(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Export the results as CSV…</source>
        <translation>导出结果为 CSV(&amp;E)…</translation>
    </message>
    <message>
        <source>Export the results as E&amp;xcel…</source>
        <translation>导出结果为 Excel(&amp;X)…</translation>
    </message>
    <message>
        <source>&amp;Print the report to PDF…</source>
        <translation>打印试验报告为 PDF(&amp;P)…</translation>
    </message>
    <message>
        <source>Save the &amp;figure…</source>
        <translation>保存曲线图(&amp;F)…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Test</source>
        <translation>试验(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation>参数设置(&amp;S)…</translation>
    </message>
    <message>
        <source>&amp;Evaluate</source>
        <translation>计算(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Replay live</source>
        <translation>实时回放(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>The &amp;test</source>
        <translation>当前试验(&amp;T)</translation>
    </message>
    <message>
        <source>The &amp;series</source>
        <translation>试验系列(&amp;S)</translation>
    </message>
    <message>
        <source>Reports and figures in &amp;English</source>
        <translation>报告和曲线图用英文(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Units</source>
        <translation>单位(&amp;U)</translation>
    </message>
    <message>
        <source>Force</source>
        <translation>负荷</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>Stress</source>
        <translation>应力</translation>
    </message>
    <message>
        <source>Add a test to the series</source>
        <translation>向试验系列添加试验</translation>
    </message>
    <message>
        <source>Job files and curves (*.json *.csv);;All files (*)</source>
        <translation>作业文件和曲线 (*.json *.csv);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>试验</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>打开…</translation>
    </message>
    <message>
        <source> Method </source>
        <translation> 试验方法 </translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>参数设置…</translation>
    </message>
    <message>
        <source>Evaluate</source>
        <translation>计算</translation>
    </message>
    <message>
        <source> samples/s</source>
        <translation> 点/秒</translation>
    </message>
    <message>
        <source>Replay live</source>
        <translation>实时回放</translation>
    </message>
    <message>
        <source>Database…</source>
        <translation>数据库…</translation>
    </message>
    <message>
        <source>Save test</source>
        <translation>保存试验</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>导出 CSV…</translation>
    </message>
    <message>
        <source>PDF report…</source>
        <translation>PDF 报告…</translation>
    </message>
    <message>
        <source>Figure…</source>
        <translation>曲线图…</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>试样</translation>
    </message>
    <message>
        <source>Results of the method</source>
        <translation>试验方法的结果</translation>
    </message>
    <message>
        <source>result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>value</source>
        <translation>数值</translation>
    </message>
    <message>
        <source>Standards evaluation</source>
        <translation>按标准评定</translation>
    </message>
    <message>
        <source>quantity</source>
        <translation>性能指标</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>± U (k = 2)</source>
        <translation>± U (k = 2) 扩展不确定度</translation>
    </message>
    <message>
        <source>method</source>
        <translation>试验方法</translation>
    </message>
    <message>
        <source>quality / why</source>
        <translation>拟合质量 / 原因</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>试验系列</translation>
    </message>
    <message>
        <source>Lot</source>
        <translation>批号</translation>
    </message>
    <message>
        <source>Load series</source>
        <translation>载入试验系列</translation>
    </message>
    <message>
        <source>No database open: the series is kept in memory.</source>
        <translation>未打开数据库：试验系列只保存在内存中。</translation>
    </message>
    <message>
        <source>Add current test</source>
        <translation>添加当前试验</translation>
    </message>
    <message>
        <source>Reopen selected</source>
        <translation>重新打开所选试验</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>mean</source>
        <translation>平均值</translation>
    </message>
    <message>
        <source>sd</source>
        <translation>标准差</translation>
    </message>
    <message>
        <source>CV %</source>
        <translation>变异系数 %</translation>
    </message>
    <message>
        <source>marks</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>No test %1 in the series</source>
        <translation>试验系列中没有试验 %1</translation>
    </message>
    <message>
        <source>sizes of %1</source>
        <translation>%1 的尺寸</translation>
    </message>
    <message>
        <source>The live test is still running: evaluate when the last row has arrived.</source>
        <translation>实时试验仍在进行：最后一行数据到达后再计算。</translation>
    </message>
    <message>
        <source>No curve: open a job file or a curve first.</source>
        <translation>没有曲线：请先打开作业文件或曲线。</translation>
    </message>
    <message>
        <source>The specimen values are wrong:
</source>
        <translation>试样参数有误：
</translation>
    </message>
    <message>
        <source>tmet studio — %1</source>
        <translation>tmet 试验工作站 — %1</translation>
    </message>
    <message>
        <source>%1 rows. Mark the curve (right button), then Evaluate.</source>
        <translation>共 %1 行数据。在曲线上标记（右键），然后计算。</translation>
    </message>
    <message>
        <source>area (%1)</source>
        <translation>截面积 (%1)</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Database: %1</source>
        <translation>数据库：%1</translation>
    </message>
    <message>
        <source>
(the other tests of the series are shown)</source>
        <translation>
（试验系列中的其他试验照常显示）</translation>
    </message>
    <message>
        <source>No test to save: open a job file or a curve first.</source>
        <translation>没有可保存的试验：请先打开作业文件或曲线。</translation>
    </message>
    <message>
        <source>
(nothing was added to the series)</source>
        <translation>
（未向试验系列添加任何试验）</translation>
    </message>
    <message>
        <source>No curve to replay: open a job file or a curve first.</source>
        <translation>没有可回放的曲线：请先打开作业文件或曲线。</translation>
    </message>
    <message>
        <source>Live test: %1 rows at %2 samples/s…</source>
        <translation>实时试验：%1 行数据，每秒 %2 点…</translation>
    </message>
    <message>
        <source>F = %1 %2   ΔL = %3 %4</source>
        <translation>F = %1 %2   ΔL = %3 %4</translation>
    </message>
    <message>
        <source>Open a test</source>
        <translation>打开试验</translation>
    </message>
    <message>
        <source>Open or create a database</source>
        <translation>打开或新建数据库</translation>
    </message>
    <message>
        <source>SQLite databases (*.sqlite *.db);;All files (*)</source>
        <translation>SQLite 数据库 (*.sqlite *.db);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Export the results</source>
        <translation>导出结果</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message>
        <source>Excel workbooks (*.xlsx)</source>
        <translation>Excel 工作簿 (*.xlsx)</translation>
    </message>
    <message>
        <source>The standards evaluation covers the tensile and compression tests.</source>
        <translation>按标准评定只适用于拉伸试验和压缩试验。</translation>
    </message>
    <message>
        <source>PDF test report</source>
        <translation>PDF 试验报告</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>Figure of the test</source>
        <translation>试验曲线图</translation>
    </message>
    <message>
        <source>Figures (*.svg *.png *.pdf)</source>
        <translation>曲线图 (*.svg *.png *.pdf)</translation>
    </message>
</context>
<context>
    <name>tmet::studio::Specimen_form</name>
    <message>
        <source>diameter, mm</source>
        <translation>直径，mm</translation>
    </message>
    <message>
        <source>thickness, mm</source>
        <translation>厚度，mm</translation>
    </message>
    <message>
        <source>outer diameter, mm</source>
        <translation>外径，mm</translation>
    </message>
    <message>
        <source>cross-section area, mm²</source>
        <translation>截面积，mm²</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>试样形状</translation>
    </message>
    <message>
        <source>b (width or wall, mm)</source>
        <translation>b（宽度或壁厚，mm）</translation>
    </message>
    <message>
        <source>Gauge length (mm)</source>
        <translation>引伸计标距 (mm)</translation>
    </message>
    <message>
        <source>L0 (mm)</source>
        <translation>原始标距 L0 (mm)</translation>
    </message>
    <message>
        <source>Lu after fracture (mm)</source>
        <translation>断后标距 Lu (mm)</translation>
    </message>
    <message>
        <source>a (%1)</source>
        <translation>a（%1）</translation>
    </message>
</context>
<context>
    <name>tmet::studio::Specimen_grid</name>
    <message>
        <source>ID</source>
        <translation>试样编号</translation>
    </message>
    <message>
        <source>shape</source>
        <translation>形状</translation>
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
        <translation>引伸计标距 (mm)</translation>
    </message>
    <message>
        <source>L0 (mm)</source>
        <translation>原始标距 L0 (mm)</translation>
    </message>
    <message>
        <source>Lu (mm)</source>
        <translation>Lu (mm)</translation>
    </message>
    <message>
        <source>status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>key results</source>
        <translation>主要结果</translation>
    </message>
    <message>
        <source>not evaluated</source>
        <translation>未计算</translation>
    </message>
    <message>
        <source>%1, %2: "%3" is not a size (a non-negative number in mm)</source>
        <translation>%1，%2：“%3”不是尺寸（应为以 mm 计的非负数）</translation>
    </message>
</context>
</TS>