"Negative",-3,4
