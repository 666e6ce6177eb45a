"Signs",1,3
\Which sign stands here: ɪ?\
a corner and a hook
a star
a dot
