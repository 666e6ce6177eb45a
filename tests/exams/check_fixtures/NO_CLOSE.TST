"No closing backslash",2,2
\Where did John Cabot land in 1497?
Newfoundland
Florida
\Who sailed for England in 1497?\
John Cabot
Henry Hudson
