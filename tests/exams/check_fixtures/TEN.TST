"Ten choices",1,10
\Which year did Jacques Cartier first reach Canada?\
1534
1535
1536
1537
1538
1539
1540
1541
1542
1543
