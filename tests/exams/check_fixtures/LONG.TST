"A long line",1,2
\In the year 1682, after a long journey down the great river from the country of the Illinois, which French explorer reached the mouth of the Mississippi River, claimed all of the land drained by it for his king, and named that land Louisiana in honour of King Louis XIV of France?                 ?\
Robert C La Salle
Louis Jolliet
