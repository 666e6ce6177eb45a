"The Cabots,1,2
\Where did John Cabot land in 1497?\
Newfoundland
Labrador
