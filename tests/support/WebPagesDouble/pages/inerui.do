<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>碧澜苑首页（演示）</title>
<link rel="stylesheet" href="demo.css"></head>
<body>
<img class="pic" src="pic/table.png" width="200" height="120" alt="牌桌">
<h1>欢迎来到碧澜苑</h1>
<div class="note">本页由本地演示网页替身提供（并非平台网站），与本地测试替身服务器一起运行。</div>
<p>在左边的游戏列表中展开一个游戏，双击房间即可进入；坐到空桌并选择番数，就会启动游戏程序替身，显示一桌发好的牌。</p>

<h2>公告</h2>
<ul>
<li><span class="date">[12-15]</span> 本地演示：斗地主、跑得快、关牌、双扣和大众麻将五个游戏已开放。</li>
<li><span class="date">[12-14]</span> 斗地主快速区为自动找座房间，进入后服务器替你安排座位。</li>
<li><span class="date">[12-12]</span> 关牌一区的 2 号桌设有密码 abc，可试一试输入桌子密码。</li>
<li><span class="date">[12-10]</span> 房间里的道具栏可以使用回天符和千里传音。</li>
</ul>

<h2>快速入口</h2>
<table>
<tr><td><a href="app:enter:101">进入斗地主新手区</a></td><td><a href="app:enter:601">进入大众麻将一区</a></td><td><a href="app:shop">道具商城</a></td></tr>
<tr><td><a href="app:intro:2002">斗地主玩法</a></td><td><a href="app:intro:2001">跑得快玩法</a></td><td><a href="app:intro:2005">关牌玩法</a></td></tr>
<tr><td><a href="app:intro:2003">双扣玩法</a></td><td><a href="app:intro:1002">大众麻将玩法</a></td><td></td></tr>
</table>
<p class="note">以“app:”开头的链接请大厅执行自己的动作（进入房间、显示游戏介绍、打开商城），不会离开大厅。</p>
</body></html>
