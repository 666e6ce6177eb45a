"Repeated choices",2,4
\Which river did Henry Hudson sail up in 1609?\
Hudson River

   
hudson river  
\In what year did Hudson reach Hudson Bay?\
1610
1607
  1610
1611
